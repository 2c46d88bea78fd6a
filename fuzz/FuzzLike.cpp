// libFuzzer target: the Like matcher. The input is split at the first NUL into a pattern and a
// text; a malformed pattern must raise StoreError and nothing else, and matching never crashes.
// The matcher is also checked against a slow reference on small inputs. The text's lines are
// also put in a folded column, as a table's search does: a row the pattern matches must hold the
// pattern's required literal, and the column's searches for it must find exactly the rows that
// hold it, onward and backward from every row, and so must the column's words.
#include "store/StoreError.h"
#include "store/jet/FoldedColumn.h"
#include "store/jet/Like.h"
#include "store/jet/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Reference matcher over code points, by dynamic programming; returns -1 when the pattern is
// malformed.
int referenceMatch(const std::u32string& p, const std::u32string& t)
{
    struct Item
    {
        enum Kind {
            Star,
            One,
            Digit,
            Set,
            Literal
        } kind;
        char32_t c = 0;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*')
            items.push_back({Item::Star, 0, false, {}});
        else if (c == U'?')
            items.push_back({Item::One, 0, false, {}});
        else if (c == U'#')
            items.push_back({Item::Digit, 0, false, {}});
        else if (c == U'[') {
            const size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos)
                return -1;
            Item set{Item::Set, 0, false, {}};
            size_t j = i + 1;
            if (j < close && p[j] == U'!') {
                set.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                if (j + 2 < close && p[j + 1] == U'-') {
                    set.ranges.push_back({p[j], p[j + 2]});
                    j += 2;
                } else {
                    set.ranges.push_back({p[j], p[j]});
                }
            }
            items.push_back(set);
            i = close;
        } else {
            items.push_back({Item::Literal, c, false, {}});
        }
    }
    const size_t n = items.size(), m = t.size();
    std::vector<std::vector<char>> ok(n + 1, std::vector<char>(m + 1, 0));
    ok[n][m] = 1;
    for (size_t a = n; a-- > 0;) {
        for (size_t b = m + 1; b-- > 0;) {
            const Item& it = items[a];
            if (it.kind == Item::Star) {
                ok[a][b] = ok[a + 1][b] || (b < m && ok[a][b + 1]);
                continue;
            }
            if (b == m)
                continue;
            bool one = false;
            switch (it.kind) {
            case Item::One: one = true; break;
            case Item::Digit: one = t[b] >= U'0' && t[b] <= U'9'; break;
            case Item::Literal: one = t[b] == it.c; break;
            case Item::Set: {
                bool in = false;
                for (auto [lo, hi] : it.ranges)
                    in = in || (t[b] >= lo && t[b] <= hi);
                one = it.ranges.empty() ? it.negated : (in != it.negated);
                break;
            }
            case Item::Star: break;
            }
            ok[a][b] = one && ok[a + 1][b + 1];
        }
    }
    return ok[0][0];
}

void checkColumn(const jet::LikePattern& pattern, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 64)
        return;
    jet::FoldedColumn column;
    std::vector<std::string> folded;
    for (const QString& line : lines) {
        column.append(jet::Value::fromText(line));
        folded.push_back(jet::foldCase(line));
    }
    const int rows = int(folded.size());
    const std::string_view required = pattern.requiredLiteral();
    for (int r = 0; r < rows; ++r) {
        if (column.text(r) != folded[std::size_t(r)])
            std::abort();
        if (pattern.matches(folded[std::size_t(r)]) && folded[std::size_t(r)].find(required) == std::string::npos)
            std::abort();
    }
    if (required.empty())
        return;
    for (int from = 0; from < rows; ++from) {
        int next = from;
        while (next < rows && folded[std::size_t(next)].find(required) == std::string::npos)
            ++next;
        int previous = from;
        while (previous >= 0 && folded[std::size_t(previous)].find(required) == std::string::npos)
            --previous;
        if (column.nextContaining(required, from) != next || column.previousContaining(required, from) != previous)
            std::abort();
    }
    // Every row that holds the literal is marked, and no other, when the marks are made in two
    // parts split at `middle`.
    auto checkMarks = [&](const auto& searched, int middle) {
        std::vector<unsigned char> marks(std::size_t(rows), 0);
        searched.markContaining(required, 0, middle, marks.data());
        searched.markContaining(required, middle, rows, marks.data());
        for (int r = 0; r < rows; ++r)
            if ((marks[std::size_t(r)] != 0) != (folded[std::size_t(r)].find(required) != std::string::npos))
                std::abort();
    };
    for (int middle = 0; middle <= rows; ++middle)
        checkMarks(column, middle);
    // A large column finds a literal of word bytes through its words: here the words of this
    // small one must mark the same rows.
    if (!std::all_of(required.begin(), required.end(),
                     [](char c) { return jet::WordIndex::isWordByte(static_cast<unsigned char>(c)); }))
        return;
    const jet::WordIndex words(column);
    for (int middle = 0; middle <= rows; ++middle)
        checkMarks(words, middle);
}

std::u32string folded32(const QString& s)
{
    const QList<uint> ucs4 = QString::fromUtf8(jet::foldCase(s)).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const QString pattern = QString::fromUtf8(input.substr(0, split));
    const QString text = split == std::string_view::npos ? QString() : QString::fromUtf8(input.substr(split + 1));
    int got = -1;
    try {
        const jet::LikePattern compiled(pattern);
        got = compiled.matches(jet::foldCase(text)) ? 1 : 0;
        checkColumn(compiled, text);
    } catch (const StoreError& e) {
        if (e.description().isEmpty())
            std::abort();
    }
    if (pattern.size() <= 40 && text.size() <= 60) {
        const int expected = referenceMatch(folded32(pattern), folded32(text));
        // Empty sets and reversed ranges are where the two may legitimately read a pattern
        // differently; the reference is only trusted on patterns without them.
        const bool simpleSets = !pattern.contains(QLatin1String("[]")) && !pattern.contains(QLatin1String("[!]")) &&
                                !pattern.contains(QLatin1Char('-'));
        if (simpleSets && expected != got)
            std::abort();
    }
    return 0;
}
