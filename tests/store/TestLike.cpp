/*
 * Checks the Like matcher from pattern and text to a yes or no, mostly through tables of cases. A
 * pattern is given as written, and LikePattern folds it when it is built; the text has to be
 * folded by the caller with foldCase before matches() sees it. Other tests cover patterns that
 * must be refused with a StoreError, text that is not valid UTF-8, copying and moving, and the
 * literal that a search can look for before running the whole pattern. The cases are independent
 * and share no state.
 */
#include "store/StoreError.h"
#include "store/jet/Like.h"
#include "store/jet/Value.h"

#include <QTest>

using jet::LikePattern;

// The Like wildcard matcher: whole-text, case-insensitive matching over folded UTF-8.
class TestLike : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each test with the function of the same name ending in _data and runs it once
    // for each row added there.
    void matches_data();
    void matches();
    void malformedPattern_data();
    void malformedPattern();
    void malformedUtf8IsReadBytewise_data();
    void malformedUtf8IsReadBytewise();
    void copiesAndMovesKeepThePattern();
    void requiredLiteral_data();
    void requiredLiteral();
};

// Many cases come in pairs, one that matches and a near miss, so that a matcher that accepts too
// much fails as surely as one that accepts too little.
void TestLike::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // Stars, and the whole text must match.
    QTest::newRow("star inside") << "*love*"
                                 << "God so loved the world" << true;
    QTest::newRow("star inside, absent") << "*love*"
                                         << "God so cared for the world" << false;
    QTest::newRow("star inside, empty text") << "*love*"
                                             << "" << false;
    QTest::newRow("lone star, empty text") << "*"
                                           << "" << true;
    QTest::newRow("empty pattern, empty text") << ""
                                               << "" << true;
    QTest::newRow("empty pattern, text") << ""
                                         << "a" << false;
    // Pattern and text differ in case only. Without a star nothing may be left over, as the next
    // case shows with the final full stop.
    QTest::newRow("literal is the whole text") << "jesus wept."
                                               << "Jesus wept." << true;
    QTest::newRow("literal is only a prefix") << "jesus wept"
                                              << "Jesus wept." << false;
    QTest::newRow("prefix") << "In the*"
                            << "In the beginning" << true;
    QTest::newRow("prefix, absent") << "In the*"
                                    << "And the earth" << false;
    QTest::newRow("suffix") << "*amen."
                            << "The grace of our Lord be with you all. Amen." << true;
    QTest::newRow("suffix, absent") << "*amen."
                                    << "Amen. So be it" << false;
    // The "b" in the middle of "aba" cannot serve both ends: the pattern needs at least four
    // characters and the text has three.
    QTest::newRow("prefix and suffix may not overlap") << "ab*ba"
                                                       << "aba" << false;
    QTest::newRow("prefix and suffix meet") << "ab*ba"
                                            << "abba" << true;
    QTest::newRow("star matches the empty run") << "a*b*c"
                                                << "abc" << true;
    QTest::newRow("segments in order") << "*faith*hope*charity*"
                                       << "faith, hope, charity" << true;
    QTest::newRow("segments out of order") << "*charity*faith*"
                                           << "faith, hope, charity" << false;
    // "lov" is found in "love" and "loves" first, but the character after the ? is a blank and
    // then an "s". The search has to start again further on until it reaches "loved".
    QTest::newRow("segment found after a false start") << "*lov?d*"
                                                       << "love loves loved" << true;
    // The text has no "b", so the match must fail. Trying every way to share out 200 letters among
    // the stars would take practically forever, so this row also guards the running time.
    QTest::newRow("many stars, no match") << "*a*a*a*a*a*a*a*a*a*a*b" << QString(200, u'a') << false;
    QTest::newRow("many stars, match") << "*a*a*a*a*a*a*a*a*a*a*b" << QString(200, u'a') + u'b' << true;
    QTest::newRow("runs of stars act as one") << "a***b"
                                              << "axxb" << true;

    // Case is ignored on both sides, beyond ASCII too.
    QTest::newRow("upper-case pattern") << "*LOVE*"
                                        << "beloved" << true;
    QTest::newRow("upper-case text") << "*love*"
                                     << "LOVE" << true;
    // The capital sigma in the pattern and the final form "ς" in the text must fold to the same
    // letter.
    QTest::newRow("greek, final sigma") << "*ΛΟΓΟΣ*"
                                        << "ἐν ἀρχῇ ἦν ὁ λογος" << true;
    QTest::newRow("greek, other word") << "*ΛΟΓΟΣ*"
                                       << "ἐν ἀρχῇ ἦν ὁ θεος" << false;
    QTest::newRow("accented capital") << "*ÉL*"
                                      << "y él dijo" << true;
    QTest::newRow("accented small in the pattern") << "*señor*"
                                                   << "EL SEÑOR ES MI PASTOR" << true;
    QTest::newRow("greek capitals with accents") << "*ΘΕΌΣ*"
                                                 << "καὶ θεὸς ἦν ὁ λόγος, ὁ θεός" << true;
    // The text has "n" followed by a combining tilde and the pattern one composed letter. Folding
    // has to bring both to the same form, and the next case checks the reverse.
    QTest::newRow("composed pattern, decomposed text") << "*ñ*"
                                                       << "an\u0303o" << true;
    QTest::newRow("decomposed pattern, composed text") << "*E\u0301*"
                                                       << "café" << true;
    QTest::newRow("hebrew") << "*אלהים*"
                            << "בראשית ברא אלהים" << true;

    // ? is one character, whatever its length in bytes.
    QTest::newRow("? on ascii") << "l?ve"
                                << "love" << true;
    QTest::newRow("? needs a character") << "lov?"
                                         << "lov" << false;
    QTest::newRow("? on two bytes") << "a?c"
                                    << "aλc" << true;
    QTest::newRow("? on three bytes") << "a?c"
                                      << "a€c" << true;
    QTest::newRow("? on four bytes") << "a?c"
                                     << "a😀c" << true;
    // Folding composes "n" and the tilde into one letter, so a single ? covers it. That is why two
    // of them fail in the next case.
    QTest::newRow("? on a decomposed letter") << "a?o"
                                              << "an\u0303o" << true;
    QTest::newRow("a decomposed letter is one character") << "a??o"
                                                          << "an\u0303o" << false;
    // "λ" takes two bytes, and a matcher that counted bytes would wrongly accept it for two
    // question marks.
    QTest::newRow("two ? on one character") << "a??c"
                                            << "aλc" << false;
    QTest::newRow("? on hebrew") << "ב?אשית*"
                                 << "בראשית ברא" << true;
    QTest::newRow("? at the end after a star") << "*?"
                                               << "λ" << true;
    // The ? must also count whole characters when the part after the last star is matched at the
    // end of the text.
    QTest::newRow("? in a suffix") << "*g?d"
                                   << "Praise ye the Lord, O God" << true;

    // # is one digit 0 to 9.
    QTest::newRow("digits") << "Psalm ##"
                            << "Psalm 23" << true;
    QTest::newRow("# refuses a letter") << "Psalm ##"
                                        << "Psalm 2x" << false;
    // The text is the Arabic-Indic digit three, a digit to Unicode but not one of 0 to 9.
    QTest::newRow("# refuses other digits") << "#"
                                            << "٣" << false;

    // Sets, negated sets and ranges.
    QTest::newRow("set") << "[bcr]at"
                         << "bat" << true;
    QTest::newRow("set, absent") << "[bcr]at"
                                 << "hat" << false;
    QTest::newRow("negated set") << "[!bcr]at"
                                 << "hat" << true;
    QTest::newRow("negated set, present") << "[!bcr]at"
                                          << "cat" << false;
    // The capital "B" is folded to "b" before the range is tested; by its own code it would lie
    // outside a to c.
    QTest::newRow("range ignores case") << "[a-c]at"
                                        << "Bat" << true;
    QTest::newRow("range, outside") << "[a-c]at"
                                    << "rat" << false;
    // The set takes exactly one character, here "x", and the star takes the rest. The digit later
    // in the text does no harm.
    QTest::newRow("negated range") << "[!0-9]*"
                                   << "x1" << true;
    QTest::newRow("negated range, inside") << "[!0-9]*"
                                           << "1x" << false;
    QTest::newRow("greek range") << "[α-ω]"
                                 << "Β" << true;
    // A set holds characters and not bytes: both letters in it take two bytes in UTF-8.
    QTest::newRow("set of multi-byte letters") << "*[λμ]*"
                                               << "abμ" << true;
    // A dash makes a range only between two characters; at either end of a set it stands for
    // itself.
    QTest::newRow("dash at the start of a set") << "[-a]"
                                                << "-" << true;
    QTest::newRow("dash at the end of a set") << "[a-]"
                                              << "-" << true;

    // Wildcards inside a set stand for themselves.
    QTest::newRow("literal star") << "*[*]*"
                                  << "a*b" << true;
    // Shows that the star in the brackets has lost its meaning: as a wildcard it would match "ab".
    QTest::newRow("literal star, absent") << "*[*]*"
                                          << "ab" << false;
    QTest::newRow("literal question mark") << "[?]"
                                           << "?" << true;
    QTest::newRow("literal question mark refuses others") << "[?]"
                                                          << "a" << false;
    QTest::newRow("literal hash") << "[#]1"
                                  << "#1" << true;
    // An opening bracket inside a set is a plain member, and the first closing bracket ends the
    // set.
    QTest::newRow("literal bracket") << "[[]*"
                                     << "[x" << true;
    QTest::newRow("closing bracket outside a set") << "a]"
                                                   << "a]" << true;
}

void TestLike::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);

    // The pattern is passed unfolded and the text folded, which is the division of work that
    // matches() relies on.
    QCOMPARE(LikePattern(pattern).matches(jet::foldCase(text)), expected);
}

// Each pattern ends before the bracket that would close its set, at a different point: among the
// members, right after the opening, after the negation and in the middle of a range.
void TestLike::malformedPattern_data()
{
    QTest::addColumn<QString>("pattern");

    QTest::newRow("open set") << "[abc";
    QTest::newRow("open set after a star") << "*[";
    QTest::newRow("open negated set") << "a[!";
    QTest::newRow("open range") << "*[a-";
}

void TestLike::malformedPattern()
{
    QFETCH(QString, pattern);

    try {
        // Parsing happens in the constructor, so a bad pattern is refused before any text is
        // matched.
        LikePattern p(pattern);
        QFAIL("a malformed pattern was accepted");
    } catch (const StoreError& e) {
        // The error must carry a text that can be shown, but its wording is left open.
        QVERIFY(!e.description().isEmpty());
    }
}

void TestLike::malformedUtf8IsReadBytewise_data()
{
    // The text is a QByteArray because a QString holds UTF-16 and could not carry these broken
    // sequences.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("two stray bytes") << "??" << QByteArray("\xff\xfe") << true;
    // The byte E2 announces three bytes and the text ends after two, so the matcher must not read
    // on past the end.
    QTest::newRow("cut-off sequence") << "a*?" << QByteArray("a\xe2\x82") << true;
    QTest::newRow("continuation bytes only") << "*[!a]" << QByteArray("\x80\x80\x80\x80\x80") << true;
    // C3 announces a second byte, but "b" is not a continuation byte. The ? may take C3 alone, or
    // nothing would be left for the "b" in the pattern. The literal is written in two pieces
    // because "b" is a hex digit and would otherwise be read as part of the escape.
    QTest::newRow("stray byte before a letter") << "*?b"
                                                << QByteArray("\xc3"
                                                              "b")
                                                << true;
}

void TestLike::malformedUtf8IsReadBytewise()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);

    // Goes round foldCase on purpose, so that the broken bytes reach the matcher unchanged. The
    // view points into text, which outlives the call.
    QCOMPARE(LikePattern(pattern).matches(std::string_view(text.constData(), text.size())), expected);
}

void TestLike::copiesAndMovesKeepThePattern()
{
    LikePattern original(QStringLiteral("*l?ve*"));
    LikePattern copy(original);
    // Starts with another pattern, so the assignment has to replace content and not just fill an
    // empty object.
    LikePattern assigned(QStringLiteral("x"));
    assigned = copy;
    // The move comes last, after the copy has been taken, and original is not used again.
    LikePattern moved(std::move(original));

    for (const LikePattern* p : {&copy, &assigned, &moved}) {
        QVERIFY(p->matches("beloved"));
        // "bereaved" has no "l", so a copy that had lost its literal parts and matched everything
        // would fail here.
        QVERIFY(!p->matches("bereaved"));
    }
}

// The literal is the longest run of plain characters in the pattern, given in folded form, and is
// empty when there is none.
void TestLike::requiredLiteral_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("literal");

    QTest::newRow("between stars") << "*Love*"
                                   << "love";
    // Wildcards cut the pattern into the runs "a", "bcd" and "e", and the longest wins.
    QTest::newRow("the longest run") << "a?bcd*e#"
                                     << "bcd";
    // "in the" and "earth." both have six characters; on a tie the first is taken.
    QTest::newRow("anchored at both ends") << "In the*earth."
                                           << "in the";
    // A set without members stands for no character, so "a" and "bc" lie next to each other in the
    // text and form one run.
    QTest::newRow("an empty set joins the runs") << "*a[]bc*"
                                                 << "abc";
    QTest::newRow("accented, folded") << "*ÉCOLE*"
                                      << "école";
    // A set allows more than one character, so neither "a" nor "b" is certain to be in the text.
    QTest::newRow("only wildcards") << "*?[ab]#*"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

// Every text the pattern matches holds its required literal, so a search may look for that first.
void TestLike::requiredLiteral()
{
    QFETCH(QString, pattern);
    QFETCH(QString, literal);
    // The pattern is a temporary that lives to the end of the statement, and the literal is copied
    // into a string before then.
    QCOMPARE(QString::fromStdString(std::string(LikePattern(pattern).requiredLiteral())), literal);
}

// The matcher needs no application object, so the tests run without one.
QTEST_APPLESS_MAIN(TestLike)
#include "TestLike.moc"
