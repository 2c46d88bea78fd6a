#include "store/jet/Value.h"

namespace jet {

std::string foldCase(QStringView text)
{
    // Verse text is mostly ASCII: fold that directly. Other text is first composed (NFC), so that
    // a letter with its accent is one character however it was typed or stored ("n" and a
    // combining tilde is "ñ"), and then folded by Unicode's rules ("É" and "é", "Σ", "σ" and "ς").
    std::string out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return text.toString().normalized(QString::NormalizationForm_C).toCaseFolded().toStdString();
        out.push_back(u >= 'A' && u <= 'Z' ? char(u - 'A' + 'a') : char(u));
    }
    return out;
}

int Schema::indexOf(QStringView name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (QStringView(columns[i]).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace jet
