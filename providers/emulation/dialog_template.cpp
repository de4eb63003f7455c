/*
 * Turns the bytes of a dialog resource into a DialogTemplate, in one forward pass of a ByteReader.
 * Fields carry no tags, so each read must keep its place and width, even where the value is
 * dropped. Failures gather in the reader and are checked at the end.
 */
#include "providers/emulation/dialog_template.h"

#include "providers/emulation/byte_reader.h"

namespace emulation {

namespace {
constexpr std::uint32_t kDsSetFont = 0x40;
}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    DialogTemplate t;
    // The test looks at the data directly, leaving the reader at 0 for either form. The two forms
    // store style and exStyle in opposite order.
    if (data.size() >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF) {
        t.extended = true;
        r.U16();  // version
        r.U16();  // signature
        r.U32();  // help id
        t.exStyle = r.U32();
        t.style = r.U32();
    } else {
        t.style = r.U32();
        t.exStyle = r.U32();
    }
    const std::uint16_t count = r.U16();
    t.x = r.I16();
    t.y = r.I16();
    t.cx = r.I16();
    t.cy = r.I16();
    t.menu = r.SzOrOrd();
    t.windowClass = r.SzOrOrd();
    t.title = r.Sz();
    if (t.style & kDsSetFont) {
        t.hasFont = true;
        t.pointSize = r.U16();
        if (t.extended) {
            t.weight = r.U16();
            t.italic = r.U8() != 0;
            r.U8();  // character set
        }
        t.typeface = r.Sz();
    }
    // Ok() ends the loop on short data, whatever count claims; the half-read item goes when
    // nullopt is returned.
    for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
        // Items start on 4-byte boundaries counted from the template's start: position 30 moves to
        // 32.
        r.AlignTo(4);
        DialogItemTemplate item;
        if (t.extended) {
            r.U32();  // help id
            item.exStyle = r.U32();
            item.style = r.U32();
        } else {
            item.style = r.U32();
            item.exStyle = r.U32();
        }
        item.x = r.I16();
        item.y = r.I16();
        item.cx = r.I16();
        item.cy = r.I16();
        // The id takes 32 bits in the extended form and 16 in the classic one.
        item.id = t.extended ? r.U32() : r.U16();
        item.windowClass = r.SzOrOrd();
        item.text = r.SzOrOrd();
        r.Skip(r.U16());  // creation data for the control
        t.items.push_back(std::move(item));
    }
    if (!r.Ok()) return std::nullopt;
    return t;
}

std::uint16_t ClassAtom(const DialogItemTemplate& item) {
    return item.windowClass.IsOrdinal() ? item.windowClass.ordinal : 0;
}

std::optional<DialogTemplate> FindDialogTemplate(const ResourceFile& module,
                                                 const ResourceId& name) {
    const ResourceEntry* entry = module.Find(ResourceId::Ordinal(rt::kDialog), name);
    if (entry == nullptr) return std::nullopt;
    std::optional<DialogTemplate> tpl = ParseDialogTemplate(entry->data);
    if (tpl) tpl->name = name;
    return tpl;
}

}  // namespace emulation
