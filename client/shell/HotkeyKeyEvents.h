#pragma once

#include <QString>

#include <cstdint>

class QEvent;
class QKeyEvent;

// Keyboard events as the hot-key tracker sees them: virtual-key codes and key-down /
// key-up messages.

// The virtual-key code of a key event, 0 when the key has none. Keys of the numeric
// pad are told apart by the keypad modifier; a shifted character is its unshifted key
// (Shift+4 gives '4', Shift+= the '=' key).
uint32_t VirtualKeyOf(const QKeyEvent& event);

// Hands a key press or release to the configuration's hot-key tracker once (an event
// that several filters see, or that climbs to the parents, counts once; auto-repeated
// events are not tracked, so a held key fires once) and gives the name of the hot key
// it completed, or an empty text. Every other event gives an empty text.
QString TranslateHotkeyEvent(const QEvent& event);

// Tracks a key press or release even while hot keys are switched off (key capture of
// the configuration dialog) and gives the name it completed, or an empty text.
QString CaptureHotkeyEvent(const QEvent& event);

// The hot-key line of the key an event completes (see TranslateHotkeyEvent), or an
// empty text.
QString HotkeyCommandOf(const QEvent& event);

// True when the event completes a key whose whole line is "SwitchTWnd" (any case): the
// screens that pass such keys on bring the first trading window forward.
bool IsSwitchTradeWindowKey(const QEvent& event);

// Makes every key press and release of the application reach the tracker (once per
// process; later calls do nothing), so that no key-up is missed wherever the focus is.
void InstallHotkeyTracker();
