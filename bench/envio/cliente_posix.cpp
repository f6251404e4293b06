// The reference of the send run's speed: the same exchange with nothing
// but the system's calls. It reads the journal, and sends each record that
// is ready (field 0 trimmed not empty, field 1 trimmed empty) on a
// connected UDP socket, waiting for the reply with recv and a 1 s time-out.
// It writes nothing back.
//
//   cliente_posix DIARIO PORTA
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace
{
std::string_view apara(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: cliente_posix DIARIO PORTA\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    const std::string dados((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        std::perror("socket");
        return 2;
    }
    timeval espera{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
    char resposta[65536];
    long enviados = 0, respondidos = 0;
    std::string_view resto(dados);
    while (!resto.empty()) {
        const size_t fim = resto.find('\n');
        std::string_view linha = resto.substr(0, fim);
        resto.remove_prefix(fim == std::string_view::npos ? resto.size() : fim + 1);
        const size_t b1 = linha.find('|');
        const std::string_view registro = apara(linha.substr(0, b1));
        std::string_view campo1;
        if (b1 != std::string_view::npos) {
            const std::string_view depois = linha.substr(b1 + 1);
            campo1 = apara(depois.substr(0, depois.find('|')));
        }
        if (registro.empty() || !campo1.empty())
            continue;
        if (::send(s, registro.data(), registro.size(), 0) < 0) {
            std::perror("send");
            return 2;
        }
        ++enviados;
        if (::recv(s, resposta, sizeof resposta, 0) >= 0)
            ++respondidos;
        else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            std::perror("recv");
            return 2;
        }
    }
    std::printf("enviados %ld, respondidos %ld\n", enviados, respondidos);
    ::close(s);
    return 0;
}
