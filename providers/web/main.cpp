// The page's entry, as the Windows start-up code does it: the page's driver
// under the window model, the program's resources, then WinMain with the
// module, no previous instance, an empty command-line tail and the default
// show state; when it returns, the page is told that the program has ended.
#include "providers/emulation/embedded_res.h"
#include "providers/web/dom_driver.h"
#include "providers/web/page_protocol.h"
#include "providers/web/resources.h"
#include "win32/win32.h"

int main() {
    web::InstallDriver();
    web::RegisterResources(emulation::EmbeddedResources());
    char tail[] = "";
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
    web::page::Ended(code);
    return code;
}
