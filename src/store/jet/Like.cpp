#include "store/jet/Like.h"

#include "store/StoreError.h"
#include "store/jet/FoldedColumn.h"
#include "store/jet/Utf8.h"
#include "store/jet/Value.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace jet {

namespace {

// One step of a pattern between stars: a literal run of bytes, or one character that a
// wildcard or a [set] accepts.
struct Element
{
    enum class Kind {
        Literal,
        AnyChar,
        Digit,
        Set
    };
    Kind kind = Kind::Literal;
    std::string literal;                               // Literal
    bool negated = false;                              // Set: [!...]
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set: inclusive code point ranges

    bool accepts(char32_t c) const
    {
        switch (kind) {
        case Kind::AnyChar: return true;
        case Kind::Digit: return c >= U'0' && c <= U'9';
        case Kind::Set:
            for (const auto& [low, high] : ranges) {
                if (c >= low && c <= high)
                    return !negated;
            }
            return negated;
        case Kind::Literal: break;
        }
        return false;
    }
};

// The elements between two stars (or before the first / after the last star). Every element
// matches a fixed text at a given position, so a segment either matches there or not.
using Segment = std::vector<Element>;

// Matches `segment` starting at `pos`; returns where the match ends, or null.
const char* matchForward(const Segment& segment, const char* pos, const char* limit)
{
    for (const Element& e : segment) {
        if (e.kind == Element::Kind::Literal) {
            const std::size_t n = e.literal.size();
            if (std::size_t(limit - pos) < n || std::memcmp(pos, e.literal.data(), n) != 0)
                return nullptr;
            pos += n;
        } else {
            if (pos == limit)
                return nullptr;
            char32_t c = 0;
            const std::size_t n = utf8::decode(pos, limit, c);
            if (!e.accepts(c))
                return nullptr;
            pos += n;
        }
    }
    return pos;
}

// Matches `segment` so that it ends exactly at `end`, not reaching below `floor`; returns where
// the match starts, or null.
const char* matchBackward(const Segment& segment, const char* floor, const char* end)
{
    for (auto it = segment.rbegin(); it != segment.rend(); ++it) {
        const Element& e = *it;
        if (e.kind == Element::Kind::Literal) {
            const std::size_t n = e.literal.size();
            if (std::size_t(end - floor) < n || std::memcmp(end - n, e.literal.data(), n) != 0)
                return nullptr;
            end -= n;
        } else {
            if (end == floor)
                return nullptr;
            char32_t c = 0;
            const char* start = utf8::previous(floor, end, c);
            if (!e.accepts(c))
                return nullptr;
            end = start;
        }
    }
    return end;
}

// Finds the leftmost match of `segment` inside [from, limit); returns where it ends, or null.
// The first literal of the segment is searched for, and the one-character steps before it are
// matched backwards from each place where it occurs.
const char* findForward(const Segment& segment, const char* from, const char* limit)
{
    std::size_t anchor = 0;
    while (anchor < segment.size() && segment[anchor].kind != Element::Kind::Literal)
        ++anchor;
    if (anchor < segment.size()) {
        const std::string& lit = segment[anchor].literal;
        for (const char* p = from; std::size_t(limit - p) >= lit.size(); ++p) {
            p = findLiteral(p, std::size_t(limit - p), lit.data(), lit.size());
            if (!p)
                return nullptr;
            const char* start = p;
            std::size_t stepped = 0;
            for (; stepped < anchor && start > from; ++stepped) {
                char32_t ignored = 0;
                start = utf8::previous(from, start, ignored);
            }
            if (stepped == anchor) {
                if (const char* end = matchForward(segment, start, limit))
                    return end;
            }
        }
        return nullptr;
    }
    for (const char* p = from; p < limit; p += utf8::length(p, limit)) {
        if (const char* end = matchForward(segment, p, limit))
            return end;
    }
    return nullptr;
}

[[noreturn]] void throwBadPattern(QStringView pattern)
{
    throw StoreError(QStringLiteral("Invalid pattern string '%1': a '[' has no closing ']'.").arg(pattern.toString()));
}

// Reads a [set] whose '[' stands at `open`; returns the position after its ']'.
std::size_t readSet(const std::string& p, std::size_t open, Element& set, QStringView original)
{
    std::size_t i = open + 1;
    if (i < p.size() && p[i] == '!') {
        set.negated = true;
        ++i;
    }
    const std::size_t close = p.find(']', i);
    if (close == std::string::npos)
        throwBadPattern(original);
    const char* const end = p.data() + close;
    const char* q = p.data() + i;
    while (q < end) {
        char32_t low = 0;
        q += utf8::decode(q, end, low);
        char32_t high = low;
        // A '-' between two characters makes a range; at either end of the set it is literal.
        if (q + 1 < end && *q == '-') {
            ++q;
            q += utf8::decode(q, end, high);
        }
        set.ranges.emplace_back(low, high);
    }
    return close + 1;
}

} // namespace

struct LikePattern::Impl
{
    // Simple shapes get a direct test; everything else goes through the segments.
    enum class Shape {
        Exact,
        Prefix,
        Suffix,
        Contains,
        General
    };
    Shape shape = Shape::General;
    std::string literal; // the literal of the simple shapes
    std::vector<Segment> segments;
    std::string required; // the longest literal run that every match contains

    void compile(QStringView pattern);
    void pickShape();
    bool matchGeneral(std::string_view text) const;
};

void LikePattern::Impl::compile(QStringView pattern)
{
    const std::string p = foldCase(pattern);
    segments.assign(1, Segment{});
    auto appendLiteral = [this](const char* bytes, std::size_t n) {
        Segment& s = segments.back();
        if (s.empty() || s.back().kind != Element::Kind::Literal)
            s.push_back(Element{});
        s.back().literal.append(bytes, n);
    };
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        if (c == '*') {
            // Runs of stars act as one star.
            if (segments.size() == 1 || !segments.back().empty())
                segments.emplace_back();
            ++i;
        } else if (c == '?' || c == '#') {
            Element e;
            e.kind = c == '?' ? Element::Kind::AnyChar : Element::Kind::Digit;
            segments.back().push_back(std::move(e));
            ++i;
        } else if (c == '[') {
            Element e;
            e.kind = Element::Kind::Set;
            i = readSet(p, i, e, pattern);
            // "[]" stands for nothing at all; "[!]" is any one character.
            if (!e.ranges.empty() || e.negated)
                segments.back().push_back(std::move(e));
        } else {
            const std::size_t n = utf8::length(p.data() + i, p.data() + p.size());
            appendLiteral(p.data() + i, n);
            i += n;
        }
    }
    pickShape();
}

void LikePattern::Impl::pickShape()
{
    auto isLiteral = [](const Segment& s) {
        return s.empty() || (s.size() == 1 && s.front().kind == Element::Kind::Literal);
    };
    auto literalOf = [](const Segment& s) { return s.empty() ? std::string() : s.front().literal; };

    if (segments.size() == 1 && isLiteral(segments[0])) {
        shape = Shape::Exact;
        literal = literalOf(segments[0]);
    } else if (segments.size() == 2 && isLiteral(segments[0]) && segments[1].empty()) {
        shape = Shape::Prefix;
        literal = literalOf(segments[0]);
    } else if (segments.size() == 2 && segments[0].empty() && isLiteral(segments[1])) {
        shape = Shape::Suffix;
        literal = literalOf(segments[1]);
    } else if (segments.size() == 3 && segments[0].empty() && isLiteral(segments[1]) && segments[2].empty()) {
        shape = Shape::Contains;
        literal = literalOf(segments[1]);
    } else {
        shape = Shape::General;
    }
    required.clear();
    for (const Segment& s : segments)
        for (const Element& e : s)
            if (e.kind == Element::Kind::Literal && e.literal.size() > required.size())
                required = e.literal;
}

// The prefix segment is anchored at the start and the last one at the end; the segments in
// between are placed leftmost, one after the other, which leaves the most room for the rest.
bool LikePattern::Impl::matchGeneral(std::string_view text) const
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    if (segments.size() == 1)
        return matchForward(segments.front(), begin, end) == end;

    const char* low = matchForward(segments.front(), begin, end);
    if (!low)
        return false;
    const char* const high = matchBackward(segments.back(), low, end);
    if (!high)
        return false;
    for (std::size_t i = 1; i + 1 < segments.size(); ++i) {
        low = findForward(segments[i], low, high);
        if (!low)
            return false;
    }
    return true;
}

LikePattern::LikePattern(QStringView pattern)
    : m_impl(new Impl)
{
    try {
        m_impl->compile(pattern);
    } catch (...) {
        delete m_impl;
        throw;
    }
}

LikePattern::~LikePattern()
{
    delete m_impl;
}

LikePattern::LikePattern(const LikePattern& other)
    : m_impl(other.m_impl ? new Impl(*other.m_impl) : nullptr)
{
}

LikePattern& LikePattern::operator=(const LikePattern& other)
{
    if (this != &other) {
        Impl* copy = other.m_impl ? new Impl(*other.m_impl) : nullptr;
        delete m_impl;
        m_impl = copy;
    }
    return *this;
}

LikePattern::LikePattern(LikePattern&& other) noexcept
    : m_impl(std::exchange(other.m_impl, nullptr))
{
}

LikePattern& LikePattern::operator=(LikePattern&& other) noexcept
{
    std::swap(m_impl, other.m_impl);
    return *this;
}

std::string_view LikePattern::requiredLiteral() const
{
    return m_impl ? std::string_view(m_impl->required) : std::string_view();
}

bool LikePattern::onlyRequiresLiteral() const
{
    return m_impl && m_impl->shape == Impl::Shape::Contains && !m_impl->literal.empty();
}

bool LikePattern::matches(std::string_view folded) const
{
    if (!m_impl)
        return false;
    const std::string& lit = m_impl->literal;
    switch (m_impl->shape) {
    case Impl::Shape::Exact: return folded == lit;
    case Impl::Shape::Prefix: return folded.starts_with(lit);
    case Impl::Shape::Suffix: return folded.ends_with(lit);
    case Impl::Shape::Contains:
        if (lit.empty())
            return true;
        return findLiteral(folded.data(), folded.size(), lit.data(), lit.size()) != nullptr;
    case Impl::Shape::General: return m_impl->matchGeneral(folded);
    }
    return false;
}

} // namespace jet
