// The journal of a run that sets a user's file aside, as lines of tab-separated fields.
#include "launcher/journal.h"

#include <charconv>

namespace {

// A name is one field of one line: tab, line feed and backslash are escaped.
std::string escaped(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\\' || c == '\t' || c == '\n') out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : c;
    }
    return out;
}

std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            c = field[++i];
            c = c == 't' ? '\t' : c == 'n' ? '\n' : c;
        }
        out += c;
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    out.push_back(line);
    return out;
}

std::string idText(const dos::FileId& id) {
    return std::to_string(id.device) + "\t" + std::to_string(id.inode);
}

template <class Number = std::uint64_t>
Number number(std::string_view text) {
    Number n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

dos::FileId idFrom(std::string_view device, std::string_view inode) {
    dos::FileId id;
    id.device = number(device);
    id.inode = number(inode);
    id.known = id.inode != 0;
    return id;
}

}  // namespace

JournalEntry& entryOf(RunRecord& r, std::string_view backup) {
    for (JournalEntry& e : r.entries)
        if (e.backup == backup) return e;
    JournalEntry& e = r.entries.emplace_back();
    e.backup = backup;
    return e;
}

void addStep(RunRecord& r, std::string_view line) {
    std::vector<std::string_view> f = fields(line);
    if (f[0] == "aside" && f.size() == 6) {
        JournalEntry& e = entryOf(r, unescaped(f[4]));
        e.aside = idFrom(f[1], f[2]);
        e.asideAt = number<std::int64_t>(f[3]);
        e.name = unescaped(f[5]);
    } else if (f[0] == "writing" && f.size() == 3) {
        JournalEntry& e = entryOf(r, unescaped(f[1]));
        e.writing = true;
        if (e.name.empty()) e.name = unescaped(f[2]);
    } else if (f[0] == "generated" && f.size() == 5) {
        JournalEntry& e = entryOf(r, unescaped(f[4]));
        e.generated = idFrom(f[1], f[2]);
        e.generatedAt = number<std::int64_t>(f[3]);
    } else if (f[0] == leftStep && f.size() == 1) {
        for (JournalEntry& e : r.entries) e.writing = false;
    }
}

RunRecord parseRecord(std::string_view text) {
    RunRecord r;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        addStep(r, text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return r;
}

std::string asideStep(const dos::FileId& id, std::int64_t at, std::string_view backup,
                      std::string_view name) {
    return "aside\t" + idText(id) + "\t" + std::to_string(at) + "\t" + escaped(backup) + "\t" +
           escaped(name);
}

std::string writingStep(std::string_view backup, std::string_view name) {
    return "writing\t" + escaped(backup) + "\t" + escaped(name);
}

std::string generatedStep(const dos::FileId& id, std::int64_t at, std::string_view backup) {
    return "generated\t" + idText(id) + "\t" + std::to_string(at) + "\t" + escaped(backup);
}

std::string withLeft(std::string journal) {
    const std::string left = std::string(leftStep) + "\n";
    if (!journal.ends_with(left)) journal += left;
    return journal;
}
