#include "core/startup/app_core.h"

namespace core {

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineInfo info;
    for (const std::string& arg : args) {
        if (arg == "--nosplash" || arg == "-nosplash" || arg == "/nosplash")
            info.splash = false;
        else if (!arg.empty() && arg[0] != '-' && info.fileName.empty())
            info.fileName = arg;
    }
    return info;
}

}  // namespace core
