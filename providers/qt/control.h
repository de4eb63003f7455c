// A control of a dialog: the base of the predefined Win32 classes the
// provider draws (button.h, edit_control.h, static_control.h).
//
// A control is created from its template item, its widget a child of the
// dialog's. It tells the dialog manager's rules what they need to know
// (emulation::DialogItem), and its keys go to the dialog manager before the
// widget sees them. A class the provider does not draw is an empty area.
#pragma once

#include <QString>
#include <memory>

#include "providers/emulation/dialog_manager.h"
#include "providers/emulation/dialog_template.h"
#include "providers/qt/window.h"

class QRect;

namespace emulation {
class ResourceFile;
}

namespace qtwin {

class Control : public Window, public emulation::DialogItem {
  public:
    // The control that a template item describes.
    static std::unique_ptr<Control> Create(Dialog& dialog,
                                           const emulation::DialogItemTemplate& item,
                                           const emulation::ResourceFile& resources);
    ~Control() override;

    QWidget* Widget() const override { return m_widget; }
    Dialog& TopDialog() override { return m_dialog; }
    Control* AsControl() override { return this; }
    QString Text() const override { return m_text; }
    void SetText(const QString& text) override { m_text = text; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) override;

    int Id() const { return m_id; }

    int ItemId() const override { return m_id; }
    DWORD ItemStyle() const override { return Style(); }
    emulation::ItemKind Kind() const override { return m_kind; }
    bool ItemVisible() const override;
    bool ItemEnabled() const override;
    std::u16string_view Caption() const override;

    // Focus as the dialog manager gives it.
    virtual void TakeFocus(Qt::FocusReason reason);

  protected:
    Control(Dialog& dialog, const emulation::DialogItemTemplate& item, emulation::ItemKind kind);

    // Once the subclass has made its widget: place it, set its state from the
    // style and route its keys through the dialog manager.
    void Attach(QWidget* widget, const QRect& geometry);
    // The messages of this class beyond the text messages and WM_PAINT.
    virtual LRESULT ClassMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND with `code` to the dialog.
    void Notify(WORD code);

    Dialog& m_dialog;
    QString m_text;  // the caption, for classes whose widget does not hold it

  private:
    int m_id;
    emulation::ItemKind m_kind;
    QWidget* m_widget = nullptr;
};

}  // namespace qtwin
