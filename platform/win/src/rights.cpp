#include "win/rights.h"

#include <sys/prctl.h>

namespace win {

int ClearAmbientRights() {
    return ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) == 0 ? 0 : -1;
}

}  // namespace win
