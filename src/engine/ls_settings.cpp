/*
 * Builds the JSON text of an LSSettings record by streaming literal keys, indentation and commas
 * around the converted values. The layout is written out by hand, so a field added to the structs
 * shows up only when a line is added for it here, and the last member of an object must stay
 * without a comma.
 */
#include "engine/ls_settings.h"

#include <cstdio>
#include <sstream>

namespace lumo {

namespace {

// Bytes from 0x80 up pass unchanged, so UTF-8 text survives. The loop variable must be unsigned:
// as negative chars those bytes would fall into the control-character branch.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

const char* JsonBool(bool b) {
    return b ? "true" : "false";
}

std::string Number(double value) {
    std::ostringstream out;
    // Nine significant digits are enough to tell any two floats apart; 0.1f prints as 0.100000001.
    out.precision(9);
    out << value;
    return out.str();
}

}  // namespace

std::string ToIndentedJson(const LSSettings& s) {
    const LSWindowsSettings& w = s.windowsSettings;
    std::ostringstream out;
    out << "{\n"
        << "    \"volume\": " << Number(s.volume) << ",\n"
        << "    \"portableSettings\": {\n"
        << "        \"dspBufferSize\": " << static_cast<int32_t>(s.portableSettings.dspBufferSize)
        << "\n"
        << "    },\n"
        << "    \"windowsSettings\": {\n"
        << "        \"frequency\": " << w.frequency << ",\n"
        << "        \"exclusive\": " << JsonBool(w.exclusive) << ",\n"
        << "        \"exclusiveBufferMs\": " << Number(w.exclusiveBufferMs) << ",\n"
        << "        \"sharedBufferMs\": " << Number(w.sharedBufferMs) << ",\n"
        << "        \"extraMs\": " << Number(w.extraMs) << ",\n"
        << "        \"useSleep\": " << JsonBool(w.useSleep) << ",\n"
        << "        \"useMmcss\": " << JsonBool(w.useMmcss) << ",\n"
        << "        \"deviceId\": " << (w.deviceId ? JsonString(*w.deviceId) : "null") << "\n"
        << "    }\n"
        << "}";
    return out.str();
}

}  // namespace lumo
