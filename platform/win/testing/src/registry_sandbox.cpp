#include "win_testing/registry_sandbox.h"

#include <cstdlib>

namespace win_testing {

namespace {
constexpr const char* kVariable = "TARNWICK_REGISTRY";
}

RegistrySandbox::RegistrySandbox() {
    if (const char* value = std::getenv(kVariable))
        previous_ = value;
    ::setenv(kVariable, folder_.path().c_str(), 1);
    win::ResetRegistry();
}

RegistrySandbox::~RegistrySandbox() {
    if (previous_) {
        ::setenv(kVariable, previous_->c_str(), 1);
    } else {
        ::unsetenv(kVariable);
    }
    win::ResetRegistry();
}

std::filesystem::path RegistrySandbox::file(win::HKEY root) const {
    return win::RegistryFilePath(root);
}

void RegistrySandbox::reload() const {
    win::ResetRegistry();
}

}  // namespace win_testing
