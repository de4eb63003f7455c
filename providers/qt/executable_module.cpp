// KERNEL32's module calls and USER32's resource calls over the registered
// .res image: GetModuleHandleA, GetModuleFileNameA, FindResourceA,
// LoadStringA, LoadIconA.
#include "providers/qt/executable_module.h"

#include <QFile>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "providers/emulation/ansi.h"
#include "providers/emulation/handle_registry.h"
#include "providers/emulation/version_record.h"
#include "providers/qt/ansi.h"
#include "providers/qt/images.h"
#include "providers/qt/qtwin.h"

namespace qtwin {

using emulation::ResourceId;

namespace {
// The address of the single instance serves as the module handle, so it has to stay fixed for the
// life of the process. The map owns the icons; the registry is given plain pointers to them, which
// stay valid as the map grows.
struct Executable {
    emulation::ResourceFile resources;
    std::map<std::pair<std::uint16_t, std::u16string>, std::unique_ptr<Icon>> icons;
};
Executable& TheExecutable() {
    static Executable exe;
    return exe;
}
emulation::HandleRegistry<Icon, HICON>& Icons() {
    static emulation::HandleRegistry<Icon, HICON> registry;
    return registry;
}

// With an error code, read_symlink reports failure without throwing, and the path is then empty.
// The result is in the ANSI code page because the callers hand out or compare bytes.
std::string ExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : ToAnsi(QFile::decodeName(path.c_str()));
}
}  // namespace

bool RegisterResources(std::span<const std::uint8_t> resFile) {
    Executable& exe = TheExecutable();
    return exe.resources.Load(resFile);
}

std::string ExecutableFileVersion() {
    const emulation::ResourceEntry* record = TheExecutable().resources.Find(
        ResourceId::Ordinal(emulation::rt::kVersion), ResourceId::Ordinal(1));
    if (record == nullptr) return {};
    const auto fixed = emulation::ReadFixedVersion(record->data);
    if (!fixed) return {};
    return std::to_string(fixed->fileVersionMS >> 16) + "." +
           std::to_string(fixed->fileVersionMS & 0xFFFF) + "." +
           std::to_string(fixed->fileVersionLS >> 16) + "." +
           std::to_string(fixed->fileVersionLS & 0xFFFF);
}

HMODULE ExecutableModule() { return reinterpret_cast<HMODULE>(&TheExecutable()); }

const emulation::ResourceFile* ModuleFromHandle(HINSTANCE instance) {
    if (instance == nullptr || instance == ExecutableModule()) return &TheExecutable().resources;
    return nullptr;
}

const Icon* IconFromHandle(HICON icon) { return Icons().Find(icon); }

HICON LoadGroupIcon(const emulation::ResourceFile& resources, const emulation::ResourceId& group) {
    // One module, so the cache is keyed by the group alone.
    auto& slot = TheExecutable().icons[{group.ordinal, group.name}];
    // A failed load leaves the slot empty, so a later call for the same group tries again. A
    // filled slot returns the same handle each time.
    if (!slot) {
        QImage image = LoadIconImage(resources, group, 32, 32);
        if (image.isNull()) return nullptr;
        // The image may come back in another size, such as 48 by 48; it is stretched to exactly 32
        // by 32, whatever its proportions.
        if (image.size() != QSize(32, 32))
            image = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        slot = std::make_unique<Icon>(Icon{image});
        // The icon is registered only once the slot owns it, since IconFromHandle gives out the
        // registered pointer.
        Icons().Add(slot.get());
    }
    return Icons().ToHandle(slot.get());
}

}  // namespace qtwin

using emulation::ResourceId;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) return qtwin::ExecutableModule();
    // The executable answers to its file name, with or without the extension.
    const std::string path = qtwin::ExecutablePath();
    const std::string base = std::filesystem::path(path).filename().string();
    // Both names are compared as Unicode text, so that ignoring case also works for letters
    // outside ASCII. A binary called `tool` answers to "TOOL" and "Tool.EXE".
    const QString asked = qtwin::FromAnsi(moduleName);
    const QString name = qtwin::FromAnsi(base);
    if (asked.compare(name, Qt::CaseInsensitive) == 0 ||
        asked.compare(name + QStringLiteral(".exe"), Qt::CaseInsensitive) == 0)
        return qtwin::ExecutableModule();
    return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (module != nullptr && module != qtwin::ExecutableModule()) return 0;
    if (fileName == nullptr || size == 0) return 0;
    const std::string path = qtwin::ExecutablePath();
    // A path that does not fit is cut short and the whole size returned.
    if (path.size() >= size) {
        // The terminator needs a byte too, so a path as long as the buffer counts as too long. A
        // 10-byte path with size 10 copies 9 bytes and returns 10; with size 11 it fits and also
        // returns 10. A result equal to `size` therefore marks a cut path.
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    const emulation::ResourceFile* resources = qtwin::ModuleFromHandle(module);
    const auto n = ResourceId::FromArgument(name);
    const auto t = ResourceId::FromArgument(type);
    if (resources == nullptr || !n || !t) return nullptr;
    // Find takes the type before the name, the reverse of this call's arguments. The handle is the
    // address of the entry inside the loaded resources, so the caller has nothing to free, and a
    // missing entry gives a null handle.
    const emulation::ResourceEntry* entry = resources->Find(*t, *n);
    return reinterpret_cast<HRSRC>(const_cast<emulation::ResourceEntry*>(entry));
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    const emulation::ResourceFile* resources = qtwin::ModuleFromHandle(instance);
    if (buffer == nullptr || bufferMax <= 0) return 0;
    // The buffer is ended before any lookup, so an unknown module or string leaves it empty and
    // not with its old contents.
    buffer[0] = '\0';
    if (resources == nullptr) return 0;
    const auto text = resources->String(id);
    if (!text) return 0;
    return static_cast<int>(emulation::CopyTextOut(qtwin::ToAnsi(qtwin::FromUtf16(*text)), buffer,
                                                   static_cast<std::size_t>(bufferMax)));
}

// The null test has to come before ModuleFromHandle, which takes null for the executable and would
// search its resources.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
    // Without a module the call asks for a system icon; there are none here.
    if (instance == nullptr) return nullptr;
    const emulation::ResourceFile* resources = qtwin::ModuleFromHandle(instance);
    const auto name = ResourceId::FromArgument(iconName);
    if (resources == nullptr || !name) return nullptr;
    return qtwin::LoadGroupIcon(*resources, *name);
}
