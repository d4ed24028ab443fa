// The driving keys the player can move: the action table, key names, the
// rules for usable keys, the stored bindings and the list handed to the game.
#pragma once

#include <array>
#include <functional>

#include <wx/string.h>

class wxConfigBase;

namespace keys {

// Key code bits: set-1 scan code in bits 0-6, the rest below.
constexpr int kExtended = 0x100;
constexpr int kShift = 0x1000;
constexpr int kCtrl = 0x2000;
constexpr int kAlt = 0x4000;
// Every bit a key code may carry; the game refuses a list with any other.
constexpr int kCodeBits = 0x717F;

constexpr int kActionCount = 27;

enum Group { kDriving, kCar, kViewsAndGame, kGroupCount };

struct Action {
  const char *name;   // in the settings file and in --keys
  const char *label;  // on the Key bindings page
  int default_code;   // the game's own key
  Group group;
};

const std::array<Action, kActionCount> &Actions();
wxString GroupTitle(Group group);

// One code per action, in table order; 0 = no key.
using Bindings = std::array<int, kActionCount>;
Bindings DefaultBindings();

// The key's name (scan code and extended bit only), empty when it has none.
wxString KeyName(int code);
// "(none)" for 0, else the modifiers held with it and the key's name.
wxString DisplayText(int code);
// The display text as a button label (ampersands doubled).
wxString ButtonLabel(int code);
// Empty for a key the game can be given, else why it can't.
wxString WhyUnusable(int code);
// A stored or chosen code the game accepts: only known bits, a named key,
// and no reason against it.
bool Usable(int code);

// Group "Keys" of the settings file.
Bindings LoadBindings(const wxConfigBase &config);
void SaveBindings(wxConfigBase &config, const Bindings &bindings);

// The --keys text: every action whose code differs from its default.
wxString BuildKeyList(const Bindings &bindings);

// The other action that already has `code`, or -1.
int Holder(const Bindings &bindings, int action, int code);
// The question asked before taking another action's key.
wxString ConflictQuestion(int code, int holder, int action);
// Gives `action` the key `code`. When another action has it, `ask_yes` is
// asked the conflict question; No changes nothing, Yes leaves the other
// action without a key. True when anything changed.
bool Assign(Bindings &bindings, int action, int code,
            const std::function<bool(const wxString &question)> &ask_yes);

// What a key press in the "Press new key" dialog means.
struct Press {
  enum Kind { kCancel, kIgnore, kRefuse, kAccept } kind;
  int code;         // kAccept: the chosen code
  wxString reason;  // kRefuse: the refusal line
};
// `wx_key` is the toolkit's key code (WXK_...), `hardware` the key's set-1
// scan code with kExtended for E0 keys (0 when the platform gives none).
Press InterpretPress(int wx_key, int hardware, bool shift, bool ctrl, bool alt);
// Set-1 scan code (with kExtended) of a Linux input key code (the X11 and
// Wayland hardware key code less 8); 0 for keys the game has no code for.
int ScanCodeFromEvdev(int evdev);

}  // namespace keys
