/*
 * Translates first and fills in afterwards, in one pass, so a %s inside a value stays literal.
 */
#include "resources/translation.h"

std::string trWith(const char* text, std::initializer_list<std::string_view> values) {
    std::string_view format = tr(text);
    std::string result;
    auto value = values.begin();
    for (size_t at = 0; at < format.size(); ++at) {
        // Once the values run out, a further %s is copied as text.
        if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == 's' &&
            value != values.end()) {
            result += *value++;
            ++at;
        } else {
            result += format[at];
        }
    }
    return result;
}
