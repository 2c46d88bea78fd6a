#pragma once

#include <QStringView>
#include <string_view>

namespace jet {

// A compiled Like pattern: * any run of characters, ? one character, # one digit, [set], [!set]
// and ranges [a-z] for one character; everything else literal. Matching ignores case (both sides
// are folded with foldCase) and covers the whole text.
class LikePattern
{
public:
    // Throws StoreError for a malformed pattern (a '[' without its ']').
    explicit LikePattern(QStringView pattern);
    ~LikePattern();
    LikePattern(const LikePattern&);
    LikePattern& operator=(const LikePattern&);
    LikePattern(LikePattern&&) noexcept;
    LikePattern& operator=(LikePattern&&) noexcept;

    // `folded` is the foldCase form of the text.
    bool matches(std::string_view folded) const;
    // The longest run of literal characters (folded) that every text the pattern matches
    // contains; empty when the pattern has none. A search may look for it first, over many
    // texts at once, and match only the texts that hold it.
    std::string_view requiredLiteral() const;
    // Whether holding the required literal is all a text needs to match ('*love*').
    bool onlyRequiresLiteral() const;

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace jet
