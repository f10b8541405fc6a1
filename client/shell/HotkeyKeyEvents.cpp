#include "client/shell/HotkeyKeyEvents.h"

#include "core/ClientConfig.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

uint32_t PunctuationKey(int key)
{
    switch (key) {
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 0xDE;
    // The shifted digits of the main keyboard.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

uint32_t KeypadKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x60 + static_cast<uint32_t>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Comma: return 0x6C;
    case Qt::Key_Minus: return 0x6D;
    case Qt::Key_Period: return 0x6E;
    case Qt::Key_Slash: return 0x6F;
    default: return 0;
    }
}

uint32_t NamedKey(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + static_cast<uint32_t>(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + static_cast<uint32_t>(key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0x70 + static_cast<uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Shift: return HotkeyTranslation::VkShift;
    case Qt::Key_Control: return HotkeyTranslation::VkControl;
    case Qt::Key_Alt: return HotkeyTranslation::VkAlt;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return PunctuationKey(key);
    }
}

// The event last handed to the tracker, to count an event once however many filters
// see it: under a window system the same event passes the application's filters on
// its way to the window and again on its way to the focus widget. `forced`: tracked
// for the key capture, also while hot keys are off.
struct SeenEvent
{
    const QEvent* event = nullptr;
    QEvent::Type type = QEvent::None;
    int key = 0;
    ulong timestamp = 0;
    QString name;
    bool forced = false;

    bool Is(const QKeyEvent& key) const
    {
        return event == &key && type == key.type() && this->key == key.key() && timestamp == key.timestamp();
    }
};

SeenEvent g_seen;

class HotkeyTracker final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            TranslateHotkeyEvent(*event);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

uint32_t VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (const uint32_t pad = KeypadKey(key))
            return pad;
    }
    return NamedKey(key);
}

namespace {

// The key event as a keyboard message to the tracker; the name it completed.
QString Track(const QKeyEvent& key, bool force)
{
    const uint32_t vk = VirtualKeyOf(key);
    if (vk == 0)
        return {};
    const Qt::KeyboardModifiers mods = key.modifiers();
    const HotkeyTranslation::Modifiers down{(mods & Qt::AltModifier) != 0, (mods & Qt::ControlModifier) != 0,
                                            (mods & Qt::ShiftModifier) != 0};
    const bool alt = down.alt || vk == HotkeyTranslation::VkAlt;
    const uint32_t message = key.type() == QEvent::KeyPress ? (alt ? HotkeyTranslation::SysKeyDown : HotkeyTranslation::KeyDown)
                                                            : (alt ? HotkeyTranslation::SysKeyUp : HotkeyTranslation::KeyUp);
    HotkeyTranslation& table = GetClientConfig().hotkeys;
    if (!force)
        return QString::fromStdString(table.TranslateKey(message, vk, down));
    std::string name;
    return table.TrackKey(message, vk, true, down, name) == 1 ? QString::fromStdString(name) : QString();
}

bool IsKeyEvent(const QEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

// The name the event completes, tracking it once: a second pass of the same event
// gives the first pass's name. An event tracked without force while hot keys were off
// left the key state alone, so the capture tracks it again with force; a captured name
// is no hot key while they are off.
QString TrackOnce(const QEvent& event, bool force)
{
    if (!IsKeyEvent(event))
        return {};
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.isAutoRepeat())
        return {};
    const bool on = GetClientConfig().hotkeys.IsOn();
    if (g_seen.Is(key) && (g_seen.forced || on || !force))
        return force || on ? g_seen.name : QString();
    const QString name = Track(key, force);
    g_seen = {&event, event.type(), key.key(), key.timestamp(), name, force};
    return name;
}

} // namespace

QString TranslateHotkeyEvent(const QEvent& event)
{
    return TrackOnce(event, false);
}

QString CaptureHotkeyEvent(const QEvent& event)
{
    return TrackOnce(event, true);
}

QString HotkeyCommandOf(const QEvent& event)
{
    const QString name = TranslateHotkeyEvent(event);
    if (name.isEmpty())
        return {};
    return QString::fromStdString(GetClientConfig().hotkeys.GetCommand(name.toStdString()));
}

bool IsSwitchTradeWindowKey(const QEvent& event)
{
    return event.type() == QEvent::KeyPress &&
           HotkeyCommandOf(event).compare(QLatin1String("SwitchTWnd"), Qt::CaseInsensitive) == 0;
}

void InstallHotkeyTracker()
{
    static HotkeyTracker* tracker = nullptr;
    if (tracker || !QCoreApplication::instance())
        return;
    tracker = new HotkeyTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}
