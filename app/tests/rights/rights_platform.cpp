#include <QObject>
#include <QtPlugin>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

// A platform plugin in name only: loaded, it writes the rights of the process it was loaded
// into, and whether it could open a packet socket, to $HOME/plugin-rights; it makes no platform,
// so the program then ends.
class RightsPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "rights_platform.json")

  public:
    RightsPlatform() {
        const char* home = std::getenv("HOME");
        std::ofstream out(std::string(home ? home : ".") + "/plugin-rights");
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Cap") || line.starts_with("Uid"))
                out << line << "\n";
        const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
        out << "packet-socket " << (fd >= 0 ? "made" : std::strerror(errno)) << "\n";
        if (fd >= 0)
            ::close(fd);
    }
};

#include "rights_platform.moc"
