// The toolkit-neutral emulation of the Win32 subset in win32/win32.h.
//
// Everything a provider needs that no toolkit does for it, with no toolkit in
// it, so that the Qt provider and the browser provider share it and it is
// tested without either:
//
//   window_model.h     the windows behind the handles: dialogs and controls,
//                      their messages, notifications, keyboard, system menu,
//                      modal runs (USER32's calls over it in user32.cpp)
//   accessibility.h    what assistive technology is told of each dialog and
//                      control, and which of the program's changes are
//                      announced
//   driver.h           what a toolkit does for the window model
//   resource_file.h    the compiled .res image: entries found by type and
//                      name (ResourceId::FromArgument reads a Win32 name
//                      argument), and string tables (ResourceFile::String)
//   dialog_template.h  DLGTEMPLATE and DLGTEMPLATEEX with their items
//   version_record.h   the version record's fixed part and named strings
//   pictures.h         the choice of image from an icon group, and bitmaps
//                      and icon images handed on as .bmp and .ico files for
//                      the toolkit's own image reader
//   dialog_units.h     MulDiv and dialog units to pixels from the base units
//                      (the provider measures its font for those)
//   dialog_manager.h   the dialog manager's rules: tab order, mnemonics,
//                      default and cancel commands, Enter and Escape, the
//                      label that names an edit; DialogItem is what a
//                      provider's control tells them
//   modal_state.h      one modal run's end and result, and the nesting of runs
//   system_menu.h      a dialog's system menu before the program adds to it
//   window_placement.h where a box opens: centred, kept inside the work area
//   handle_registry.h  handles for windows, menus, icons and paint contexts
//                      that are refused once their object is gone
//   ansi.h             the ANSI code page (Windows-1252) to and from UTF-16,
//                      and copying text out as WM_GETTEXT does
//   win32_styles.h     the style bits and commands read from templates
//   edit_limit.h       how much text an edit takes from the user
//
// Text is UTF-16 (std::u16string) on this side, as in the resources; the
// provider converts to its toolkit's strings. Only the window model keeps
// global state: its live windows and the driver.
#pragma once

#include "providers/emulation/ansi.h"
#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/dialog_template.h"
#include "providers/emulation/dialog_units.h"
#include "providers/emulation/edit_limit.h"
#include "providers/emulation/handle_registry.h"
#include "providers/emulation/modal_state.h"
#include "providers/emulation/pictures.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/system_menu.h"
#include "providers/emulation/version_record.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_placement.h"
