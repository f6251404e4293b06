// The one save of the system: a save that fails for any reason leaves the
// old file whole, leaves nothing beside it, and says the system's reason.
#include "fileio.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

#include "testfiles.h"

class TestFileIo : public QObject
{
    Q_OBJECT
private slots:
    void falhasDeGravacao_data();
    void falhasDeGravacao();
    void escritaCurtaDeVerdade();
};

void TestFileIo::falhasDeGravacao_data()
{
    QTest::addColumn<qint64>("bytesAteEncher");
    QTest::addColumn<int>("sincronizacao");
    QTest::addColumn<int>("erro");
    QTest::newRow("disk full from the start") << qint64(0) << 0 << ENOSPC;
    QTest::newRow("disk full half-way") << qint64(5000) << 0 << ENOSPC;
    // The platform's commit does not report this one itself.
    QTest::newRow("sync fails") << qint64(-1) << 1 << EIO;
}

void TestFileIo::falhasDeGravacao()
{
    QFETCH(qint64, bytesAteEncher);
    QFETCH(int, sincronizacao);
    QFETCH(int, erro);
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/TARVOLINHAS.CRV");
    QVERIFY(gravaArquivo(path, "OLD|1\r\n"));
    fileio::Faults f;
    f.bytesBeforeWriteFailure = bytesAteEncher;
    f.failingSync = sincronizacao;
    fileio::ScopedFaults falhas(f);
    const Status s = fileio::saveFile(path, QByteArray(10000, 'x'));
    QVERIFY(!s);
    QVERIFY2(s.error().contains(path) && s.error().contains(fileio::systemText(erro)),
             qPrintable(s.error()));
    QVERIFY(!s.error().contains(QStringLiteral("Unknown error")));
    QCOMPARE(leArquivo(path), QByteArray("OLD|1\r\n"));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("TARVOLINHAS.CRV")});
}

// A real short write, from the kernel: a file size limit stops the write
// part-way, as a full disk does, and the next write fails.
void TestFileIo::escritaCurtaDeVerdade()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/TARVOLINHAS.CRV");
    QVERIFY(gravaArquivo(path, "OLD|1\r\n"));
    rlimit antes;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    const Status s = fileio::saveFile(path, QByteArray(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);
    QVERIFY(!s);
    QVERIFY2(s.error().contains(fileio::systemText(EFBIG)), qPrintable(s.error()));
    QCOMPARE(leArquivo(path), QByteArray("OLD|1\r\n"));
}

QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_fileio.moc"
