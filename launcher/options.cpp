// Emulator settings: the keyword table, the option file reader and writer, and the loading of
// the emulator's defaults and a game's saved options.
#include <string>

#include "dos/cp437.h"
#include "dos/files.h"
#include "launcher/zl_scrn.h"
#include "launcher/zuxl.h"

// One option a line, its long spelling before its short one.
// clang-format off
const char* Options[51] = {
    "ifreq",
    "vperiod", "vp",
    "uperiod", "up",
    "delay", "nodelay",
    "crc", "nocrc",
    "color0", "c0", "color1", "c1", "color2", "c2", "color3", "c3",
    "spritecolor0", "sc0", "spritecolor1", "sc1", "spritecolor2", "sc2", "spritecolor3", "sc3",
    "colorscheme", "cs",
    "spritecolorscheme", "scs",
    "brightness", "br",
    "spritebrightness", "sbr",
    "video",
    "sound",
    "volume",
    "swapbuttons", "swap",
    "background",
    "stereo",
    "windowbrightness", "wbr",
    "windowcolor0", "wc0", "windowcolor1", "wc1", "windowcolor2", "wc2", "windowcolor3", "wc3",
    nullptr,
};
// clang-format on

namespace {

// The picture name's editor field: a longer name would reach past it onto the submenu's frame.
constexpr std::size_t bgroundWidth = 57;

bool isspace6(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

settings builtinDefaults() {
    settings s;
    s.color0 = s.color1 = s.color2 = s.color3 = "DEFAULT";
    s.scolor0 = s.scolor1 = s.scolor2 = s.scolor3 = "DEFAULT";
    s.wcolor0 = s.wcolor1 = s.wcolor2 = s.wcolor3 = "DEFAULT";
    s.video = "0";
    s.sound = "1";
    s.uperiod = "2";
    s.vperiod = "10000";
    s.ifreq = "60";
    s.scheme = "0";
    s.sscheme = "0";
    s.bright = "0";
    s.sbright = "0";
    s.volume = "10";
    s.swapbuttons = "0";
    s.bground = "ZUX-DOS.GIF";
    s.stereo = "1";
    s.wbright = "0";
    s.delay = 1;
    s.crc = 1;
    return s;
}

int findkeyword(std::string_view keyword) {
    for (int i = 0; Options[i] != nullptr; ++i)
        if (keyword == Options[i]) return i;
    return -1;
}

template <std::size_t N>
void setcolour(Text<N>& field, std::string_view value) {
    field = value;
    upcase(field);
}

// Stores the value of the value option at index; the field cuts it to its width.
// clang-format off
void setvalue(settings& s, int index, std::string_view v) {
    switch (index) {
        case 0: s.ifreq = v; break;
        case 1: case 2: s.vperiod = v; break;
        case 3: case 4: s.uperiod = v; break;
        case 9: case 10: setcolour(s.color0, v); break;
        case 11: case 12: setcolour(s.color1, v); break;
        case 13: case 14: setcolour(s.color2, v); break;
        case 15: case 16: setcolour(s.color3, v); break;
        case 17: case 18: setcolour(s.scolor0, v); break;
        case 19: case 20: setcolour(s.scolor1, v); break;
        case 21: case 22: setcolour(s.scolor2, v); break;
        case 23: case 24: setcolour(s.scolor3, v); break;
        case 25: case 26: s.scheme = v; break;
        case 27: case 28: s.sscheme = v; break;
        case 29: case 30: s.bright = v; break;
        case 31: case 32: s.sbright = v; break;
        case 33: s.video = v; break;
        case 34: s.sound = v; break;
        case 35: s.volume = v; break;
        case 36: case 37: s.swapbuttons = v; break;
        case 38: s.bground = v.substr(0, bgroundWidth); break;
        case 39: s.stereo = v; break;
        case 40: case 41: s.wbright = v; break;
        case 42: case 43: setcolour(s.wcolor0, v); break;
        case 44: case 45: setcolour(s.wcolor1, v); break;
        case 46: case 47: setcolour(s.wcolor2, v); break;
        case 48: case 49: setcolour(s.wcolor3, v); break;
    }
}
// clang-format on

// Applies options until the first token that is not a keyword token.
void readoptions(dos::InFile& fp, settings& s) {
    for (;;) {
        Text<80> token = getoption(fp);
        if (token.empty() || token.view()[0] != '-') return;
        int index = findkeyword(token.view().substr(1));
        if (index == 5 || index == 6)
            s.delay = index == 5 ? 1 : 0;
        else if (index == 7 || index == 8)
            s.crc = index == 7 ? 1 : 0;
        else if (index >= 0)
            setvalue(s, index, getoption(fp));
    }
}

// Reads fileName into s; a missing or unreadable file leaves s as it is. True when read.
bool readoptionfile(std::string_view fileName, settings& s) {
    dos::InFile fp;
    if (!fp.open(fileName, true)) return false;
    readoptions(fp, s);
    return true;
}

class OptionWriter {
   public:
    explicit OptionWriter(dos::OutFile& fp) : fp_(fp) {}
    template <std::size_t N>
    void value(const char* keyword, const Text<N>& field, std::string_view builtin) {
        if (!(field == builtin)) line(std::string("-") + keyword + " " + field.str());
    }
    // Colours go out in lower case, and mainset keeps them so.
    template <std::size_t N>
    void colour(const char* keyword, Text<N>& field) {
        if (field == "DEFAULT") return;
        lowcase(field);
        line(std::string("-") + keyword + " " + field.str());
    }
    void line(const std::string& text) { ok_ = fp_.write(text + "\n") && ok_; }
    bool ok() const { return ok_; }

   private:
    dos::OutFile& fp_;
    bool ok_ = true;
};

void writeoptions(OptionWriter& w, settings& s) {
    w.value("ifreq", s.ifreq, "60");
    w.value("vp", s.vperiod, "10000");
    w.value("up", s.uperiod, "2");
    if (s.delay == 0) w.line("-nodelay");
    if (s.crc == 0) w.line("-nocrc");
    w.colour("c0", s.color0);
    w.colour("c1", s.color1);
    w.colour("c2", s.color2);
    w.colour("c3", s.color3);
    w.colour("sc0", s.scolor0);
    w.colour("sc1", s.scolor1);
    w.colour("sc2", s.scolor2);
    w.colour("sc3", s.scolor3);
    w.value("cs", s.scheme, "0");
    w.value("scs", s.sscheme, "0");
    w.value("br", s.bright, "0");
    w.value("sbr", s.sbright, "0");
    w.value("video", s.video, "0");
    w.value("sound", s.sound, "1");
    w.value("volume", s.volume, "10");
    w.value("swap", s.swapbuttons, "0");
    w.value("background", s.bground, "ZUX-DOS.GIF");
    w.value("stereo", s.stereo, "1");
    w.value("wbr", s.wbright, "0");
    w.colour("wc0", s.wcolor0);
    w.colour("wc1", s.wcolor1);
    w.colour("wc2", s.wcolor2);
    w.colour("wc3", s.wcolor3);
}

}  // namespace

Text<80> getoption(dos::InFile& fp) {
    // A token longer than the buffer is cut, and the rest of it skipped up to its whitespace.
    std::string token;
    for (int c = fp.getc();; c = fp.getc()) {
        if (c == EOF) return {};
        if (isspace6(c)) return Text<80>(token);
        if (token.size() < Text<80>::capacity) token += static_cast<char>(c);
    }
}

void filldefault(int16_t type) {
    Text<120> cfgName = newname(exeName, "cfg");
    cfgdef = builtinDefaults();
    readoptionfile(cfgName, cfgdef);
    // Every game's options are applied over the emulator's defaults, so nothing of the game
    // shown before carries over. The empty list head has no option file of its own.
    mainset = cfgdef;
    if (type == 0 || current == nullptr || current->gameName.empty()) return;
    Text<120> gameOptions(gamePath);
    gameOptions += newname(current->gameName, "dat");
    readoptionfile(gameOptions, mainset);
}

SaveResult savecfg(std::string_view fileName, int16_t type) {
    // The file is replaced whole: a failure anywhere leaves the old one as it was.
    dos::OutFile fp;
    bool ok = fp.create(fileName, true);
    if (ok) {
        OptionWriter w(fp);
        writeoptions(w, mainset);
        if (type == 1 && current != nullptr)
            for (int slot = 0; slot < 10; ++slot)
                if (current->genieActive[slot] == 1)
                    w.line("-cheat " + current->genieCode[slot].str());
        ok = w.ok();
    }
    if (!fp.commit()) ok = false;
    if (ok) return {};
    return {false, fp.reason()};
}

void writefailed(std::string_view fileName, std::string_view reason, std::string_view notDone) {
    std::string message = "Error writing to " + std::string(fileName) + " file!";
    alertbox({message, dos::utf8ToCp437(reason), notDone});
}
