// The language of the texts the player sees: Czech, the game's own, or English; or the one the
// environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: Czech when it is Czech, else English).
#pragma once

#include <optional>
#include <string_view>

enum class Language { Czech, English, Automatic };

std::optional<Language> languageNamed(std::string_view name);
const char* nameOfLanguage(Language language);

// Puts the catalogues of the language in force for every later tr().
void useLanguage(Language language);
