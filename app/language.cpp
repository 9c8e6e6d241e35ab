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
};
constexpr LanguageName LANGUAGES[] = {
    {Language::Czech, "cs"},
    {Language::English, "en"},
    {Language::Automatic, "auto"},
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
    bool english = language == Language::English || (language == Language::Automatic &&
                                                     std::strcmp(environmentLanguage(), "en") == 0);
    // Czech is the texts' own: under the C locale every domain gives its texts as they are
    // written, the C library's own messages in English as ever. English takes the catalogue
    // through LANGUAGE, which the C library reads only under a locale other than C; C.UTF-8 is
    // always there, and the other domains have no English of their own to give.
    if (english) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        setenv("LANGUAGE", "en", 1);
    } else {
        std::setlocale(LC_MESSAGES, "C");
    }
    bindtextdomain(DOMAIN, catalogueFolder().c_str());
    bind_textdomain_codeset(DOMAIN, "CP1250");
    textdomain(DOMAIN);
}
