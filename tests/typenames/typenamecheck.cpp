// Two different types of one name in one namespace (zlv) break the one-definition rule without
// a word from the compiler or the linker: the linker keeps one of the two inline member functions
// (a destructor, say) for both, and the program goes wrong where the other type is used. This
// check reads every source file of the program and fails when
// - a class, struct, union or enum defined in a .cpp file is not inside an anonymous namespace
//   (a nested definition, `struct Outer::Inner {`, a member of a class or a type local to a
//   function is fine), or
// - two headers define a type of the same name in the same namespace.
// It needs no compiler front end: comments, literals and preprocessor lines are blanked, and the
// braces are followed from the tokens that open them.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Token {
    std::string text;
    int line;
};

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The length of the raw string literal's opening (R", u8R", LR"...) at `at`, or 0 when none
// starts there.
std::size_t rawStringPrefix(const std::string& code, std::size_t at) {
    if (at > 0 && isIdentifierChar(code[at - 1]))
        return 0;
    for (const std::string prefix : {"R\"", "u8R\"", "uR\"", "UR\"", "LR\""})
        if (code.compare(at, prefix.size(), prefix) == 0)
            return prefix.size();
    return 0;
}

// The source with comments, string and character literals and preprocessor lines blanked out
// (line breaks kept, so that lines still count right).
std::string blanked(const std::string& source) {
    std::string out = source;
    const auto blank = [&out](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < out.size(); ++i)
            if (out[i] != '\n')
                out[i] = ' ';
    };
    bool lineStart = true;
    std::size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (lineStart && c == '#') { // a directive, continued by backslashes
            std::size_t end = i;
            while (end < out.size() && (out[end] != '\n' || (end > 0 && out[end - 1] == '\\')))
                ++end;
            blank(i, end);
            i = end;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            lineStart = false;
        if (out.compare(i, 2, "//") == 0) {
            const std::size_t end = out.find('\n', i);
            blank(i, end == std::string::npos ? out.size() : end);
            i = end == std::string::npos ? out.size() : end;
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            blank(i, stop);
            i = stop;
        } else if (const std::size_t prefix = rawStringPrefix(out, i); prefix > 0) {
            const std::size_t open = out.find('(', i + prefix);
            const std::string close = ")" + out.substr(i + prefix, open - i - prefix) + "\"";
            const std::size_t end = out.find(close, open);
            const std::size_t stop = end == std::string::npos ? out.size() : end + close.size();
            blank(i, stop);
            i = stop;
        } else if (c == '"' ||
                   (c == '\'' &&
                    !(i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1]))))) {
            // a quote after a (hex) digit separates digits (1'000); otherwise a literal
            std::size_t end = i + 1;
            while (end < out.size() && out[end] != c && out[end] != '\n')
                end += out[end] == '\\' ? 2 : 1;
            blank(i, end + 1);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<Token> tokens(const std::string& code) {
    std::vector<Token> result;
    int line = 1;
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        if (c == '\n')
            ++line;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (isIdentifierChar(c)) {
            std::size_t end = i;
            while (end < code.size() && isIdentifierChar(code[end]))
                ++end;
            result.push_back({code.substr(i, end - i), line});
            i = end;
        } else if (code.compare(i, 2, "::") == 0 || code.compare(i, 2, "[[") == 0 ||
                   code.compare(i, 2, "]]") == 0) {
            result.push_back({code.substr(i, 2), line});
            i += 2;
        } else {
            result.push_back({std::string(1, c), line});
            ++i;
        }
    }
    return result;
}

bool isIdentifier(const std::string& s) {
    return !s.empty() && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_');
}

bool isClassKey(const std::string& s) {
    return s == "class" || s == "struct" || s == "union" || s == "enum";
}

// What a brace opens, as far as names of types go.
enum class Scope {
    Namespace,
    AnonymousNamespace,
    Other, // a type's or a function's body, an initializer
};

// The head of a type definition: `struct Name`, `class Outer::Inner final : Base`.
struct TypeHead {
    std::string name;
    bool qualified; // a member of another type, defined outside it
    int line;
};

// The type a brace opens when the tokens before it, back to the last ';', '{' or '}', define
// one: a class key, attributes, the name (qualified or not), `final`, a base clause.
std::optional<TypeHead> typeDefinedBy(const std::vector<Token>& head) {
    for (std::size_t k = 0; k < head.size(); ++k) {
        if (!isClassKey(head[k].text))
            continue;
        std::size_t at = k + 1;
        if (head[k].text == "enum" && at < head.size() &&
            (head[at].text == "class" || head[at].text == "struct"))
            ++at;
        while (at < head.size() && head[at].text == "[[") {
            while (at < head.size() && head[at].text != "]]")
                ++at;
            ++at;
        }
        if (at >= head.size() || !isIdentifier(head[at].text))
            continue;
        TypeHead type{head[at].text, false, head[k].line};
        ++at;
        while (at + 1 < head.size() && head[at].text == "::" && isIdentifier(head[at + 1].text)) {
            type.name += "::" + head[at + 1].text;
            type.qualified = true;
            at += 2;
        }
        if (at < head.size() && head[at].text == "final")
            ++at;
        if (at == head.size() || head[at].text == ":")
            return type;
    }
    return std::nullopt;
}

// A type defined outside every type and function body.
struct Definition {
    TypeHead type;
    std::string namespaces; // the named namespaces around it: "zlv::"
    bool anonymous;         // inside an anonymous namespace
};

std::vector<Definition> definitions(const std::string& source) {
    std::vector<Definition> found;
    std::vector<Scope> scopes;
    std::vector<std::string> namespaces; // the named namespaces around, innermost last
    std::vector<Token> head;
    for (const Token& t : tokens(blanked(source))) {
        if (t.text == ";") {
            head.clear();
        } else if (t.text == "}") {
            if (!scopes.empty()) {
                if (scopes.back() == Scope::Namespace)
                    namespaces.pop_back();
                scopes.pop_back();
            }
            head.clear();
        } else if (t.text == "{") {
            const bool atNamespaceScope =
                std::find(scopes.begin(), scopes.end(), Scope::Other) == scopes.end();
            const std::optional<TypeHead> type =
                atNamespaceScope ? typeDefinedBy(head) : std::nullopt;
            if (atNamespaceScope && !head.empty() && head.front().text == "namespace") {
                std::string name;
                for (std::size_t k = 1; k < head.size(); ++k)
                    name += head[k].text;
                scopes.push_back(name.empty() ? Scope::AnonymousNamespace : Scope::Namespace);
                if (!name.empty())
                    namespaces.push_back(name);
            } else {
                if (type) {
                    std::string path;
                    for (const std::string& ns : namespaces)
                        path += ns + "::";
                    const bool anonymous = std::find(scopes.begin(), scopes.end(),
                                                     Scope::AnonymousNamespace) != scopes.end();
                    found.push_back({*type, path, anonymous});
                }
                scopes.push_back(Scope::Other);
            }
            head.clear();
        } else {
            head.push_back(t);
        }
    }
    return found;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: typenamecheck SOURCE_FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    int problems = 0;
    std::map<std::string, std::string> headerTypes; // name -> where it is defined
    for (const fs::path& file : files) {
        const bool header = file.extension() == ".h";
        const std::string shown = fs::relative(file, root).generic_string();
        for (const Definition& d : definitions(read(file))) {
            if (d.type.qualified || d.anonymous)
                continue;
            const std::string name = d.namespaces + d.type.name;
            const std::string where = shown + ":" + std::to_string(d.type.line);
            if (!header) {
                std::cout << where << ": " << name
                          << " is defined in a .cpp file outside an anonymous namespace\n";
                ++problems;
                continue;
            }
            const auto [known, added] = headerTypes.emplace(name, where);
            if (!added) {
                std::cout << where << ": " << name << " is also defined at " << known->second
                          << "\n";
                ++problems;
            }
        }
    }
    std::cout << files.size() << " files, " << headerTypes.size() << " types in headers, "
              << problems << " problems\n";
    return problems == 0 ? 0 : 1;
}
