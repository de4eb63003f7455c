// KERNEL32's module calls and USER32's resource calls over the embedded .res
// image: GetModuleHandleA, GetModuleFileNameA, FindResourceA, LoadStringA,
// LoadIconA.
#include "providers/web/resources.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "providers/emulation/ansi.h"
#include "providers/emulation/handle_registry.h"
#include "providers/emulation/pictures.h"

namespace web {

namespace {
// The state behind the one module handle. The map owns the icons, and iconHandles only refers to
// them; since each Icon sits in its own heap block, its address stays the same while the map
// grows.
struct Executable {
    ResourceFile resources;
    // The key joins the number and the name of a resource id, so numbered and named groups can
    // share one map.
    std::map<std::pair<std::uint16_t, std::u16string>, std::unique_ptr<Icon>> icons;
    emulation::HandleRegistry<Icon, HICON> iconHandles;
};
// Made at the first call and kept until the program ends, so its address is constant and can serve
// as the module handle.
Executable& TheExecutable() {
    static Executable exe;
    return exe;
}

// The page's program has no file; it answers to the name it has on Windows.
constexpr std::string_view kFileName = "Tobrel.EXE";

// Compares without regard to case for the letters A to Z only: 'T' is 84, and 84 + 32 is 116, 't'.
// Other bytes must be equal as they are.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y))
            return false;
    }
    return true;
}
}  // namespace

bool RegisterResources(std::span<const std::uint8_t> resFile) {
    return TheExecutable().resources.Load(resFile);
}

// The handle is merely the address of the state, used for comparison; no module image lies behind
// it.
HMODULE ExecutableModule() { return reinterpret_cast<HMODULE>(&TheExecutable()); }

// Null stands for the program itself, as in Win32. Any other foreign handle gives null, which
// callers have to check for.
const ResourceFile* ModuleFromHandle(HINSTANCE instance) {
    if (instance == nullptr || instance == ExecutableModule()) return &TheExecutable().resources;
    return nullptr;
}

const Icon* IconFromHandle(HICON icon) { return TheExecutable().iconHandles.Find(icon); }

// The cache is keyed by the group alone, without the module, which holds only while there is a
// single module.
HICON LoadGroupIcon(const ResourceFile& module, const ResourceId& group) {
    Executable& exe = TheExecutable();
    // The lookup makes an empty slot for a group not seen before. When loading fails the slot
    // stays empty, so the next call tries again.
    auto& slot = exe.icons[{group.ordinal, group.name}];
    if (!slot) {
        Icon icon{emulation::IconFile(module, group, kIconSize, kIconSize),
                  emulation::IconFile(module, group, kSmallIconSize, kSmallIconSize)};
        // Only the large image is required; an icon may be kept with an empty small one.
        if (icon.large.empty()) return nullptr;
        slot = std::make_unique<Icon>(std::move(icon));
        // What is registered is the address of the Icon on the heap, after the move, and not that
        // of the local one, which ends with this block.
        exe.iconHandles.Add(slot.get());
    }
    return exe.iconHandles.ToHandle(slot.get());
}

}  // namespace web

using web::ResourceId;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) return web::ExecutableModule();
    // The program answers to its file name, with or without the extension.
    const std::string_view asked = moduleName;
    // The name has 10 characters, and taking off the 4 of ".EXE" leaves "Tobrel". So "tobrel" and
    // "TOBREL.exe" both match, while "tobrel.dll" or a name with a path gives null.
    const std::string_view full = web::kFileName;
    return web::SameName(asked, full) || web::SameName(asked, full.substr(0, full.size() - 4))
               ? web::ExecutableModule()
               : nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (module != nullptr && module != web::ExecutableModule()) return 0;
    if (fileName == nullptr || size == 0) return 0;
    // A size of 5 cannot hold the 10 characters, so copied falls below 10 and 5 is returned. A
    // result equal to size thus tells the caller that the name was cut.
    const std::size_t copied = emulation::CopyTextOut(web::kFileName, fileName, size);
    // A name that does not fit is cut short and the whole size returned.
    return copied < web::kFileName.size() ? size : static_cast<DWORD>(copied);
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    const web::ResourceFile* resources = web::ModuleFromHandle(module);
    const auto n = ResourceId::FromArgument(name);
    const auto t = ResourceId::FromArgument(type);
    if (resources == nullptr || !n || !t) return nullptr;
    // Find takes the type first and then the name, the reverse of this function's own arguments.
    const web::ResourceEntry* entry = resources->Find(*t, *n);
    // The handle is the address of the entry inside the loaded resources, which keep owning it;
    // the const_cast is there only because HRSRC is not a pointer to const.
    return reinterpret_cast<HRSRC>(const_cast<web::ResourceEntry*>(entry));
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    const web::ResourceFile* resources = web::ModuleFromHandle(instance);
    if (buffer == nullptr || bufferMax <= 0) return 0;
    // Emptied before the lookup, so that a caller who ignores the result reads an empty string
    // when the module or the string is missing.
    buffer[0] = '\0';
    if (resources == nullptr) return 0;
    const auto text = resources->String(id);
    if (!text) return 0;
    return static_cast<int>(emulation::CopyTextOut(emulation::ToAnsi(*text), buffer,
                                                   static_cast<std::size_t>(bufferMax)));
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    // Without a module the call asks for a system icon; there are none here.
    if (instance == nullptr) return nullptr;
    // The test for null has to come before this call: ModuleFromHandle takes null as the program's
    // own module and would look for the system icon among its resources.
    const web::ResourceFile* resources = web::ModuleFromHandle(instance);
    const auto name = ResourceId::FromArgument(iconName);
    if (resources == nullptr || !name) return nullptr;
    return web::LoadGroupIcon(*resources, *name);
}
