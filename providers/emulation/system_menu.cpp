/*
 * Builds a fresh list on each call, so a caller may change its copy.
 */
#include "providers/emulation/system_menu.h"

#include "providers/emulation/win32_styles.h"

namespace emulation {

std::vector<MenuItem> DialogSystemMenu() {
    return {{MF_STRING, win::kScMove, u"&Move"}, {MF_STRING, SC_CLOSE, u"&Close\tAlt+F4"}};
}

}  // namespace emulation
