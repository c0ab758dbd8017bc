/*
 * Decides whether a source word is a reserved word and what happens to it. A constant table pairs
 * each word with a handler and the first language version that knows it, and the compiler builds a
 * hash index and two letter filters from that table, so a look-up only reads. DispatchKeyword
 * finds the entry, compares its version with the one in Run.Options, and then calls the handler or
 * writes the word as an identifier. The lookahead actions use the same look-up and version test
 * without running a handler, so a change to the table changes their answers too.
 */
#include "keywords.h"

#include <array>

#include "keyword_handlers.h"
#include "reserved_word_table.h"

namespace korvelin {

namespace {

using namespace keyword;

constexpr LanguageVersion All = StandardPascal;
constexpr LanguageVersion TP6 = TurboPascal6;
constexpr LanguageVersion TP7 = TurboPascal7;

// The last column is the lowest version that knows the word. Adding a word also changes
// ReadAsKeyword, which takes a word missing here as a keyword in the Delphi dialects only, and
// ReadAsTypeWord, which accepts a missing word only after "=". The array size must match the
// number of entries: a spare element would hold an empty word, which sorts before its neighbour
// and stops the build.
constexpr std::array<ReservedWord, 130> kTable{{
    {"ABSOLUTE", Directive, TP6},
    {"ABSTRACT", Directive, Delphi},
    {"AND", Spaced, All},
    {"ARRAY", OfOwnerWord<OfArray>, All},
    {"ASM", Asm, TP6},
    {"ASSEMBLER", Directive, TP6},
    {"AT", At, DelphiToday},
    {"AUTOMATED", PrivateOrPublished, DelphiToday},
    {"BEGIN", Begin, All},
    {"BOOLEAN", PredefType, All},
    {"BYTE", PredefType, TP6},
    {"BYTEBOOL", PredefType, TP7},
    {"CASE", Case, All},
    {"CDECL", Directive, Delphi},
    {"CLASS", ClassBody, Delphi},
    {"COMP", PredefType, TP6},
    {"COMPILERPROC", TodayDirective, DelphiToday},
    {"CONST", Const, All},
    {"CONSTRUCTOR", RoutineHeading, TP6},
    {"CPPDECL", TodayDirective, DelphiToday},
    {"DEFAULT", TodayDirective, DelphiToday},
    {"DELAYED", TodayDirective, DelphiToday},
    {"DEPRECATED", TodayDirective, DelphiToday},
    {"DESTRUCTOR", RoutineHeading, TP6},
    {"DISPID", TodayDirective, DelphiToday},
    {"DIV", Spaced, All},
    {"DO", ParserWord<TokDo>, All},
    {"DOUBLE", PredefType, TP6},
    {"DOWNTO", Spaced, All},
    {"DYNAMIC", Directive, Delphi},
    {"ELSE", ParserWord<TokElse>, All},
    {"END", End, All},
    {"EXCEPT", ParserWord<TokExcept>, Delphi},
    {"EXPERIMENTAL", TodayDirective, DelphiToday},
    {"EXPORT", Directive, TP7},
    {"EXPORTS", UnitPart, TP7},
    {"EXTENDED", PredefType, TP6},
    {"EXTERNAL", Directive, TP6},
    {"FAR", Directive, TP6},
    {"FILE", OfOwnerWord<OfFile>, All},
    {"FINAL", TodayDirective, DelphiToday},
    {"FINALLY", ParserWord<TokFinally>, Delphi},
    {"FOR", For, All},
    {"FORWARD", Directive, TP6},
    {"FUNCTION", RoutineHeading, All},
    {"GOTO", WordAndSpace, All},
    {"IF", If, All},
    {"IMPLEMENTATION", Implementation, TP6},
    {"IMPLEMENTS", TodayDirective, DelphiToday},
    {"IN", Spaced, All},
    {"INDEX", Directive, TP7},
    {"INHERITED", WordAndSpace, TP7},
    {"INITIALIZATION", Begin, Delphi},
    {"INLINE", Directive, TP6},  // INLINE( is RuleInlineCode
    {"INTEGER", PredefType, All},
    {"INTERFACE", Interface, TP6},
    {"INTERRUPT", Directive, TP6},
    {"IOCHECK", TodayDirective, DelphiToday},
    {"IS", Spaced, Delphi},
    {"LABEL", Label, All},
    {"LIBRARY", Library, TP7},
    {"LONGBOOL", PredefType, TP7},
    {"LONGINT", PredefType, TP6},
    {"MESSAGE", Message, Delphi},
    {"MOD", Spaced, All},
    {"MWPASCAL", TodayDirective, DelphiToday},
    {"NAME", TodayDirective, DelphiToday},
    {"NEAR", Directive, TP6},
    {"NIL", WordAlone, All},
    {"NODEFAULT", TodayDirective, DelphiToday},
    {"NORETURN", TodayDirective, DelphiToday},
    {"NOSTACKFRAME", TodayDirective, DelphiToday},
    {"NOT", WordAndSpace, All},
    {"OBJECT", ClassBody, TP6},
    {"OF", Of, All},
    {"ON", On, Delphi},
    {"OPERATOR", Operator, DelphiToday},
    {"OR", Spaced, All},
    {"OVERLOAD", TodayDirective, DelphiToday},
    {"OVERRIDE", Directive, Delphi},
    {"PACKED", Packed, All},
    {"PASCAL", TodayDirective, DelphiToday},
    {"PLATFORM", TodayDirective, DelphiToday},
    {"PRIVATE", PrivateOrPublished, TP6},
    {"PROCEDURE", RoutineHeading, All},
    {"PROGRAM", WordAndSpace, All},
    {"PROPERTY", Property, Delphi},
    {"PROTECTED", Protected, Delphi},
    {"PUBLIC", Public, TP7},
    {"PUBLISHED", PrivateOrPublished, Delphi},
    {"RAISE", Raise, Delphi},
    {"READ", ReadOrWrite, Delphi},
    {"READONLY", TodayDirective, DelphiToday},
    {"REAL", PredefType, All},
    {"RECORD", Record, All},
    {"REFERENCE", Reference, DelphiToday},
    {"REGISTER", TodayDirective, DelphiToday},
    {"REINTRODUCE", TodayDirective, DelphiToday},
    {"REPEAT", ParserWord<TokRepeat>, All},
    {"RESIDENT", Directive, TP7},
    {"SAFECALL", TodayDirective, DelphiToday},
    {"SEALED", TodayDirective, DelphiToday},
    {"SET", OfOwnerWord<OfSet>, All},
    {"SHL", Spaced, TP6},
    {"SHORTINT", PredefType, TP6},
    {"SHR", Spaced, TP6},
    {"SINGLE", PredefType, TP6},
    {"SOFTFLOAT", TodayDirective, DelphiToday},
    {"STATIC", TodayDirective, DelphiToday},
    {"STDCALL", TodayDirective, DelphiToday},
    {"STORED", TodayDirective, DelphiToday},
    {"STRING", WordAlone, TP6},
    {"THEN", ParserWord<TokThen>, All},
    {"TO", To, All},
    {"TRY", ParserWord<TokTry>, Delphi},
    {"TYPE", TypeOrUses, All},
    {"UNIT", ParserWord<TokUnit>, TP6},
    {"UNTIL", ParserWord<TokUntil>, All},
    {"USES", TypeOrUses, TP6},
    {"VAR", Var, All},
    {"VARARGS", TodayDirective, DelphiToday},
    {"VIRTUAL", Directive, TP6},
    {"WHILE", WordAndSpace, All},
    {"WINAPI", TodayDirective, DelphiToday},
    {"WITH", WordAndSpace, All},
    {"WORD", PredefType, TP6},
    {"WORDBOOL", PredefType, TP7},
    {"WRITE", ReadOrWrite, Delphi},
    {"WRITEONLY", TodayDirective, DelphiToday},
    {"XOR", Spaced, TP6},
}};

consteval bool SortedAndShort() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (kTable[i].Word.size() > kMaxReservedWordLength) return false;
        // The strict comparison rejects duplicates as well as disorder; a second entry for the
        // same word could never be found. A prefix sorts first, so CONST stands before
        // CONSTRUCTOR.
        if (i > 0 && !(kTable[i - 1].Word < kTable[i].Word)) return false;
    }
    return true;
}
static_assert(SortedAndShort(), "the words stay in byte order, each at most 14 long");

// The filters also rely on this, since they shift by a letter's distance from 'A', which must stay
// within 0 to 25.
consteval bool OnlyLetters() {
    for (const ReservedWord& entry : kTable)
        for (const char c : entry.Word)
            if (c < 'A' || c > 'Z') return false;
    return true;
}
static_assert(OnlyLetters(), "SameWord compares with upper-case letters only");

// Every word of letters goes through the look-up, so instead of a binary
// search it is a hash table of indices (open addressing, linear probing),
// which finds the same entries.
constexpr std::size_t kSlots = 512;
// Table indices share the byte with this mark, so the table can hold at most 255 entries (indices
// 0 to 254).
constexpr std::uint8_t kEmpty = 0xFF;

// Length, first and last letter tell the words apart well enough.
constexpr std::uint32_t Hash(std::size_t length, char firstUpper, char lastUpper) {
    // For IF this is 2 * 131 + 73 * 31 + 70 = 2595, which is slot 35 of 512. Both letters must
    // already be upper case, or a word would hash differently from its entry.
    return std::uint32_t(length) * 131u + static_cast<unsigned char>(firstUpper) * 31u +
           static_cast<unsigned char>(lastUpper);
}

constexpr std::uint32_t Hash(std::string_view upper) {
    return Hash(upper.size(), upper.front(), upper.back());
}

// Entries go in by table order, each into the first free slot from its hash onwards. EXCEPT and
// EXPORT agree in length, first and last letter, so both start at slot 449 and EXPORT has to move
// past EXCEPT. The search finds it only by stepping in the same way.
consteval std::array<std::uint8_t, kSlots> BuildSlots() {
    std::array<std::uint8_t, kSlots> slots{};
    for (auto& s : slots) s = kEmpty;
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        std::size_t slot = Hash(kTable[i].Word) % kSlots;
        while (slots[slot] != kEmpty) slot = (slot + 1) % kSlots;
        slots[slot] = std::uint8_t(i);
    }
    return slots;
}
constexpr std::array<std::uint8_t, kSlots> kSlotsTable = BuildSlots();

// Bit i of kStarts[n]: some word of n letters starts with the letter 'A' + i.
consteval std::array<std::uint32_t, kMaxReservedWordLength + 1> BuildStarts() {
    // Indexed by the length itself, hence the extra element; element 0 stays zero. For two letters
    // the bits are 0, 3, 8, 14 and 19, from AT, DO, IF, OF, TO and their like.
    std::array<std::uint32_t, kMaxReservedWordLength + 1> starts{};
    for (const ReservedWord& entry : kTable)
        starts[entry.Word.size()] |= 1u << (entry.Word.front() - 'A');
    return starts;
}
constexpr std::array<std::uint32_t, kMaxReservedWordLength + 1> kStarts = BuildStarts();

// Bit i of kEnds[n]: some word of n letters ends with the letter 'A' + i.
consteval std::array<std::uint32_t, kMaxReservedWordLength + 1> BuildEnds() {
    std::array<std::uint32_t, kMaxReservedWordLength + 1> ends{};
    for (const ReservedWord& entry : kTable) ends[entry.Word.size()] |= 1u << (entry.Word.back() - 'A');
    return ends;
}
constexpr std::array<std::uint32_t, kMaxReservedWordLength + 1> kEnds = BuildEnds();

}  // namespace

// A character is an entry's letter in either case exactly when clearing its
// lower-case bit (0x20) makes it that letter, so nothing is upper-cased.
bool SameWord(std::string_view word, std::string_view entry) {
    // Must come first, because the loop uses the word's positions to index the entry. The
    // comparison is one-sided: only the word may be in lower case, the entry must be in upper
    // case.
    if (word.size() != entry.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] & ~0x20) != entry[i]) return false;
    return true;
}

// The span views constant data that lives as long as the program, so callers may keep it.
std::span<const ReservedWord> ReservedWordTable() { return kTable; }

const ReservedWord* FindReservedWord(std::string_view word) {
    // Guards what follows: front and back need at least one character, and the length indexes
    // kStarts and kEnds.
    if (word.empty() || word.size() > kMaxReservedWordLength) return nullptr;
    // Most identifiers are told apart by their length and first and last
    // letters, before any hashing.
    const char firstUpper = UpperChar(word.front());
    // Unsigned arithmetic turns a character below 'A' into a very large number, so the single test
    // against 26 rejects both sides of the alphabet and keeps the shift in range.
    const unsigned first = static_cast<unsigned char>(firstUpper) - 'A';
    if (first >= 26 || !(kStarts[word.size()] >> first & 1)) return nullptr;
    const char lastUpper = UpperChar(word.back());
    const unsigned last = static_cast<unsigned char>(lastUpper) - 'A';
    // "Foo" ends here: FOR and FAR let its first letter through, but no three-letter entry ends
    // with O.
    if (last >= 26 || !(kEnds[word.size()] >> last & 1)) return nullptr;
    const std::uint32_t h = Hash(word.size(), firstUpper, lastUpper);
    // An empty slot proves the word absent, because insertion would have used it. "Count" shares
    // length and outer letters with CONST, so it passes both filters, fails SameWord and runs on
    // to an empty slot. The loop ends because the table fills far fewer than 512 slots.
    for (std::size_t slot = h % kSlots; kSlotsTable[slot] != kEmpty; slot = (slot + 1) % kSlots) {
        const ReservedWord& entry = kTable[kSlotsTable[slot]];
        if (SameWord(word, entry.Word)) return &entry;
    }
    return nullptr;
}

// Relies on the LanguageVersion values rising from older to newer dialects. Run.Options must be
// set for the current run before this is asked.
bool KnownInRunVersion(const ReservedWord& entry) {
    return Run.Options.language_version >= entry.FirstVersion;
}

// True means the word has been dealt with, not that its handler ran: SHL in a version below
// TurboPascal6 is written as an identifier and still answers true, so the caller must not write it
// again. On false nothing has been written and the word is left to the caller.
bool DispatchKeyword(std::string_view word) {
    const ReservedWord* entry = FindReservedWord(word);
    if (!entry) return false;
    if (KnownInRunVersion(*entry))
        entry->Handler(word);
    else
        EmitIdentifier(word);
    return true;
}

}  // namespace korvelin
