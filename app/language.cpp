#include "app/language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <libintl.h>
#include <string>

#include "app/start_settings.h"

namespace {

constexpr const char* DOMAIN = "duel";

struct LanguageName {
    Language language;
    const char* name;
    const char* code; // the catalogue's folder; null for the environment's
};
constexpr LanguageName LANGUAGES[] = {
    {Language::Czech, "cs", "cs"},
    {Language::English, "en", "en"},
    {Language::Automatic, "auto", nullptr},
};

// The environment's language as the C library would pick it, Czech or English.
const char* environmentLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return std::strncmp(value, "cs", 2) == 0 ? "cs" : "en";
    }
    return "cs";
}

// The catalogues beside the game files: the run folder's locale/ when started from there, else
// the installation's share/locale.
std::string catalogueFolder() {
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error) / "locale";
    if (!error && std::filesystem::is_directory(here / "en" / "LC_MESSAGES", error))
        return here.string();
    std::filesystem::path data = installedDataFolder();
    return data.empty() ? here.string() : (data.parent_path() / "locale").string();
}

} // namespace

std::optional<Language> languageNamed(std::string_view name) {
    for (const LanguageName& entry : LANGUAGES)
        if (name == entry.name)
            return entry.language;
    return std::nullopt;
}

const char* nameOfLanguage(Language language) {
    for (const LanguageName& entry : LANGUAGES)
        if (entry.language == language)
            return entry.name;
    return "cs";
}

void useLanguage(Language language) {
    const char* code = environmentLanguage();
    for (const LanguageName& entry : LANGUAGES)
        if (entry.language == language && entry.code)
            code = entry.code;
    // The C library reads LANGUAGE only under a locale other than C; C.UTF-8 is always there.
    const char* messages = std::setlocale(LC_MESSAGES, "");
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    setenv("LANGUAGE", code, 1);
    bindtextdomain(DOMAIN, catalogueFolder().c_str());
    bind_textdomain_codeset(DOMAIN, "CP1250");
    textdomain(DOMAIN);
}
