// The key-binding editor's logic, free of widgets.
#include "keys.h"

#include <wx/confbase.h>
#include <wx/defs.h>

namespace keys {

namespace {

// A binding's index is its position in this table, for Bindings, Holder and ConflictQuestion
// alike. The default codes take the same form that InterpretPress produces.
const std::array<Action, kActionCount> kActions = {{
    {"accelerate", "Accelerate", 0x148, kDriving},
    {"brake", "Brake / reverse", 0x150, kDriving},
    {"steer_left", "Steer left", 0x14B, kDriving},
    {"steer_right", "Steer right", 0x14D, kDriving},
    {"handbrake", "Handbrake", 0x39, kDriving},
    {"gear_up", "Gear up", 0x1E, kDriving},
    {"gear_down", "Gear down", 0x2C, kDriving},
    {"mirror", "Rear-view mirror", 0x13, kCar},
    {"headlights", "Headlights", 0x23, kCar},
    {"wipers", "Wipers", 0x11, kCar},
    {"centring", "Wheel centring", 0x2E, kCar},
    {"radio", "Radio station", 0x32, kCar},
    {"knob", "Gear knob on / off", 0x20, kCar},
    {"mouse", "Mouse steering", 0x41, kCar},
    {"sensitivity", "Steering sensitivity", 0x3D, kCar},
    {"chase_view", "Chase car view", 0x3F, kViewsAndGame},
    {"return_road", "Return to the road", 0x40, kViewsAndGame},
    {"replay", "Instant replay", 0x44, kViewsAndGame},
    {"replay_pause", "Pause the replay", 0x43, kViewsAndGame},
    {"window_size", "Window size", 0x3B, kViewsAndGame},
    {"detail", "Detail", 0x3C, kViewsAndGame},
    {"pause", "Pause", 0x2019, kViewsAndGame},
    {"sound", "Sound on / off", 0x201F, kViewsAndGame},
    {"music", "Music on / off", 0x2010, kViewsAndGame},
    {"engine_sound", "Engine sound on / off", 0x2012, kViewsAndGame},
    {"joystick", "Joystick (a gamepad)", 0x2024, kViewsAndGame},
    {"keyboard", "Keyboard", 0x2025, kViewsAndGame},
}};

// Names of the plain scan codes 0..88 (empty: no name).
const char *const kPlainNames[89] = {
    "", "Esc", "1", "2", "3", "4", "5", "6", "7", "8",
    "9", "0", "-", "=", "Backspace", "Tab", "Q", "W", "E", "R",
    "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "Ctrl",
    "A", "S", "D", "F", "G", "H", "J", "K", "L", ";",
    "'", "`", "Shift", "\\", "Z", "X", "C", "V", "B", "N",
    "M", ",", ".", "/", "Right Shift", "Keypad *", "Alt", "Space", "Caps Lock", "F1",
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Num Lock",
    "Scroll Lock", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad -", "Keypad 4", "Keypad 5", "Keypad 6",
    "Keypad +", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 0", "Keypad .", "", "", "", "F11", "F12",
};

// Only these extended scan codes have names. KeyName gives the others an empty name, so Usable and
// InterpretPress refuse them.
const char *ExtendedName(int scan) {
  switch (scan) {
    case 28: return "Keypad Enter";
    case 29: return "Right Ctrl";
    case 53: return "Keypad /";
    case 56: return "Right Alt";
    case 71: return "Home";
    case 72: return "Up";
    case 73: return "Page Up";
    case 75: return "Left";
    case 77: return "Right";
    case 79: return "End";
    case 80: return "Down";
    case 81: return "Page Down";
    case 82: return "Insert";
    case 83: return "Delete";
    default: return "";
  }
}

// For example "/Keys/accelerate".
wxString KeyPath(const Action &a) { return wxString("/Keys/") + a.name; }

}  // namespace

const std::array<Action, kActionCount> &Actions() { return kActions; }

wxString GroupTitle(Group group) {
  // The titles must stay in the order of the Group values, which index them.
  static const char *const titles[kGroupCount] = {"Driving", "Car", "Views and game"};
  return titles[group];
}

Bindings DefaultBindings() {
  Bindings b{};
  for (int i = 0; i < kActionCount; i++) b[i] = kActions[i].default_code;
  return b;
}

// Only the low 7 bits choose the key. The extended flag selects ExtendedName, and plain codes
// above 88 have no name.
wxString KeyName(int code) {
  int scan = code & 0x7F;
  if (code & kExtended) return ExtendedName(scan);
  return scan <= 88 ? kPlainNames[scan] : "";
}

// Prefixes always come in the order Ctrl, Alt, Shift. Example: Ctrl with scan 31 shows "Ctrl+S".
wxString DisplayText(int code) {
  if (code == 0) return "(none)";
  wxString text;
  if (code & kCtrl) text += "Ctrl+";
  if (code & kAlt) text += "Alt+";
  if (code & kShift) text += "Shift+";
  return text + KeyName(code);
}

wxString ButtonLabel(int code) {
  wxString label = DisplayText(code);
  // wxWidgets labels read "&" as a mnemonic marker, so it is doubled to show it literally.
  label.Replace("&", "&&");
  return label;
}

// The tests use only the scan code, so modifiers do not help. Ctrl+Esc, and right Ctrl or right
// Alt (extended 29 and 56), are refused too. Enter is refused both plain and on the keypad. Of the
// four arrow scans, only the non-extended (keypad) ones are refused.
wxString WhyUnusable(int code) {
  int scan = code & 0x7F;
  bool extended = (code & kExtended) != 0;
  if (scan == 1) return "Esc keeps its job in the game (leave the race or the game).";
  if (scan == 29 || scan == 42 || scan == 54 || scan == 56)
    return "Shift, Ctrl and Alt can only be held with another key.";
  if (scan == 58 || scan == 69 || scan == 70) return "The lock keys can't be used.";
  if (scan == 28) return "Enter keeps its job in the game (the gear gates, OK).";
  if (!extended && (scan == 72 || scan == 75 || scan == 77 || scan == 80))
    return "The keypad's 8, 2, 4 and 6 keep their job: accelerate, brake and steer.";
  return "";
}

bool Usable(int code) {
  // Besides having a name and no refusal reason, the code must be positive and use no bits outside
  // kCodeBits.
  return code > 0 && (code & ~kCodeBits) == 0 && !KeyName(code).empty() && WhyUnusable(code).empty();
}

// A missing or unparsable entry keeps the default. A stored 0 means the action has no key. Other
// values count only when they fit 16 bits and are usable. Entries are not checked against each
// other for clashes.
Bindings LoadBindings(const wxConfigBase &config) {
  Bindings b = DefaultBindings();
  for (int i = 0; i < kActionCount; i++) {
    wxString text;
    if (!config.Read(KeyPath(kActions[i]), &text)) continue;
    long value;
    if (!text.Trim(true).Trim(false).ToLong(&value)) continue;
    if (value == 0)
      b[i] = 0;
    else if (value > 0 && value <= 0xFFFF && Usable(int(value)))
      b[i] = int(value);
  }
  return b;
}

void SaveBindings(wxConfigBase &config, const Bindings &bindings) {
  // Every action is written as a number, defaults included.
  for (int i = 0; i < kActionCount; i++) config.Write(KeyPath(kActions[i]), long(bindings[i]));
}

// Only actions that differ from their defaults are listed, as name=0xHEX joined by commas.
// Example: accelerate on 0x11 gives "accelerate=0x11", and an action with no key gives "=0x0".
wxString BuildKeyList(const Bindings &bindings) {
  wxString list;
  for (int i = 0; i < kActionCount; i++) {
    if (bindings[i] == kActions[i].default_code) continue;
    if (!list.empty()) list += ",";
    list += wxString::Format("%s=0x%X", kActions[i].name, unsigned(bindings[i]));
  }
  return list;
}

// Code 0 (no key) never clashes. Otherwise the first other action bound to the code is returned.
int Holder(const Bindings &bindings, int action, int code) {
  if (code == 0) return -1;
  for (int i = 0; i < kActionCount; i++)
    if (i != action && bindings[i] == code) return i;
  return -1;
}

wxString ConflictQuestion(int code, int holder, int action) {
  return wxString::Format("%s is already the key for %s.\n\nUse it for %s instead? %s will have no key.",
                          DisplayText(code), kActions[holder].label, kActions[action].label,
                          kActions[holder].label);
}

// Returns false when nothing changes, either because the code is already the action's or because
// the question is declined. A confirmed clash leaves the previous holder with no key.
bool Assign(Bindings &bindings, int action, int code,
            const std::function<bool(const wxString &question)> &ask_yes) {
  if (bindings[action] == code) return false;
  int holder = Holder(bindings, action, code);
  if (holder >= 0) {
    if (!ask_yes(ConflictQuestion(code, holder, action))) return false;
    bindings[holder] = 0;
  }
  bindings[action] = code;
  return true;
}

Press InterpretPress(int wx_key, int hardware, bool shift, bool ctrl, bool alt) {
  const wxString cant = "The game can't use that key.";
  // Only an unmodified Esc cancels; with a modifier it goes on to be refused by WhyUnusable.
  if (wx_key == WXK_ESCAPE && !shift && !ctrl && !alt) return {Press::kCancel, 0, ""};
  switch (wx_key) {
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL:
    case WXK_MENU:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_WINDOWS_MENU:
      // A modifier pressed alone is ignored, so the editor keeps waiting for the key it modifies.
      return {Press::kIgnore, 0, ""};
    case WXK_PAUSE:
    case WXK_PRINT:
    case WXK_SNAPSHOT:
      return {Press::kRefuse, 0, cant};
    case WXK_NUMLOCK:
      // Num Lock is forced to scan 69 so that WhyUnusable gives the lock-key reason.
      hardware = 69;
      break;
    default:
      break;
  }
  // Only the scan code and the extended flag are kept from the hardware code. The modifiers are
  // added after the name check, so they never make an unnamed key acceptable.
  int code = hardware & (0x7F | kExtended);
  if (code == 0 || KeyName(code).empty()) return {Press::kRefuse, 0, cant};
  if (shift) code |= kShift;
  if (ctrl) code |= kCtrl;
  if (alt) code |= kAlt;
  wxString reason = WhyUnusable(code);
  if (!reason.empty()) return {Press::kRefuse, 0, reason};
  return {Press::kAccept, code, ""};
}

int ScanCodeFromEvdev(int evdev) {
  // Up to F12 the Linux key codes are the set-1 scan codes, apart from the
  // three codes between the keypad and F11 that the game does not know.
  if (evdev >= 1 && evdev <= 88) return (evdev >= 84 && evdev <= 86) ? 0 : evdev;
  // Only these extended keys are mapped; any other code, 99 and 101 among them, gives 0.
  switch (evdev) {
    case 96: return kExtended | 28;   // keypad Enter
    case 97: return kExtended | 29;   // right Ctrl
    case 98: return kExtended | 53;   // keypad /
    case 100: return kExtended | 56;  // right Alt
    case 102: return kExtended | 71;  // Home
    case 103: return kExtended | 72;  // Up
    case 104: return kExtended | 73;  // Page Up
    case 105: return kExtended | 75;  // Left
    case 106: return kExtended | 77;  // Right
    case 107: return kExtended | 79;  // End
    case 108: return kExtended | 80;  // Down
    case 109: return kExtended | 81;  // Page Down
    case 110: return kExtended | 82;  // Insert
    case 111: return kExtended | 83;  // Delete
    default: return 0;
  }
}

}  // namespace keys
