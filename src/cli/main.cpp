#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fputs("uso: tarvo-cli <comando> ...\n", stderr);
    return 2;
}
