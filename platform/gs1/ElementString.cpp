/*
 * Reads the three written forms of an element string into one checked result. parse strips the
 * symbology prefix, decides the form and runs the matching read function, which only finds where
 * each field begins and ends. All of them hand their fields to one Reader, which applies the same
 * checks, collects the values and writes the message for the first failure. marking makes similar
 * tests on the form without reading any field, so a text it recognises can still fail in parse.
 */
#include "platform/gs1/ElementString.h"

#include "platform/gs1/ApplicationIdentifiers.h"
#include "platform/gs1/DigitalLink.h"
#include "platform/gs1/Digits.h"
#include "platform/gs1/Symbology.h"

#include <cstring>

namespace platform::gs1 {

namespace {

// GS1's character set 82: printable ASCII without the blank and # $ @ [ \ ] ^ ` { | } ~.
bool inCharacterSet82(QChar c) {
    // The range test also rejects control characters, the group separator among them, and
    // everything outside ASCII.
    const char16_t u = c.unicode();
    if (u <= 0x20 || u >= 0x7f) return false;
    return !QStringView(u"#$@[\\]^`{|}~").contains(c);
}

// "(" followed by 2 to 4 digits and ")".
qsizetype parenthesisedAiLength(QStringView text) {
    if (!text.startsWith(u'(')) return 0;
    // The closing parenthesis is at index 3 for "(01)" and at 5 for "(8200)", giving lengths 2 and
    // 4. A missing one gives -1 and fails the same test. The result 0 means that no identifier
    // starts here, and whether the digits name a known one is left to the caller.
    const qsizetype close = text.indexOf(u')');
    if (close < 3 || close > 5 || !isDigits(text.mid(1, close - 1))) return 0;
    return close - 1;
}

// For messages only: the group separator can't be seen when printed, so it is spelled out. The cut
// comes first, so 12 counts characters of the text itself.
QString shown(QStringView s) {
    QString out = s.left(12).toString();
    out.replace(kGroupSeparator, QStringLiteral("<GS>"));
    return s.size() > 12 ? out + QStringLiteral("...") : out;
}

// GS1's sliding century: a year up to 50 ahead of today's, or 49 behind it.
std::optional<QDate> dateOf(QStringView yymmdd, QDate today) {
    // Needs six digits, which Reader::field has made sure of by its length and digit checks before
    // calling.
    const int yy = yymmdd.mid(0, 2).toInt();
    const int mm = yymmdd.mid(2, 2).toInt();
    const int dd = yymmdd.mid(4, 2).toInt();
    const int current = today.year() % 100;
    int century = today.year() - current;
    // With today in 2026, 76 is 50 ahead and stays 2076, while 77 is 51 ahead and becomes 1977.
    // With today in 2060, 10 is 50 behind and becomes 2110.
    const int difference = yy - current;
    if (difference >= 51) century -= 100;
    if (difference <= -50) century += 100;
    if (mm < 1 || mm > 12) return std::nullopt;
    const QDate first(century + yy, mm, 1);
    // 270200 becomes 28 February 2027. The month has to be checked before this, since the number
    // of days comes from a valid first day.
    if (dd == 0) return first.addDays(first.daysInMonth() - 1);
    if (dd > first.daysInMonth()) return std::nullopt;
    return QDate(century + yy, mm, dd);
}

// Checks and collects the fields of a single parse. After a failure the result still holds the
// fields accepted before it, so it must be dropped, as parse does. The problem pointer is borrowed
// and has to outlive the reader.
class Reader {
public:
    Reader(QDate today, bool printed, QString* problem)
        : m_today(today), m_printed(printed), m_problem(problem) {}

    // The order of the checks matters: length and characters come first, because the check digit
    // and the date are computed from the digits. A field is stored only once everything has
    // passed.
    bool field(const Identifier& id, QStringView ai, QStringView data) {
        const QString name = QStringLiteral("(%1)").arg(ai);
        if (data.isEmpty()) return fail(QStringLiteral("%1 has no data").arg(name));
        if (data.size() < id.minLength)
            return fail(id.minLength == id.maxLength
                            ? QStringLiteral("%1 needs %2 characters, but has only %3")
                                  .arg(name)
                                  .arg(id.minLength)
                                  .arg(data.size())
                            : QStringLiteral("%1 needs at least %2 characters, but has only %3")
                                  .arg(name)
                                  .arg(id.minLength)
                                  .arg(data.size()));
        // In the scanned form a variable-length field runs to the next separator, so without one a
        // batch swallows the fields after it and often shows up here as too long. In the printed
        // form parentheses delimit the fields, so the hint is left out.
        if (data.size() > id.maxLength)
            return fail(QStringLiteral("%1 is longer than %2 characters%3")
                            .arg(name)
                            .arg(id.maxLength)
                            .arg(m_printed ? QString()
                                           : QStringLiteral("; a group separator may be missing "
                                                            "after it")));
        if (id.content == Content::Alphanumeric) {
            for (QChar c : data)
                if (!inCharacterSet82(c))
                    return fail(
                        QStringLiteral("%1 holds the character \"%2\", which GS1 does "
                                       "not allow")
                            .arg(name, c == kGroupSeparator ? QStringLiteral("<GS>") : QString(c)));
        } else if (!isDigits(data)) {
            return fail(
                QStringLiteral("%1 must hold digits only, not \"%2\"").arg(name, shown(data)));
        }
        if (id.checkDigit && !hasValidCheckDigit(data))
            return fail(QStringLiteral("the check digit of %1 %2 is wrong").arg(name, data));
        std::optional<QDate> date;
        if (id.content == Content::Date) {
            date = dateOf(data, m_today);
            if (!date) return fail(QStringLiteral("%1 %2 is not a date").arg(name, data));
        }
        // The same identifier with the same value is accepted and kept once. Identifiers are
        // compared by their actual digits, so 3102 and 3103 count as different fields although
        // they share one table entry.
        for (const Field& f : m_result.fields) {
            if (f.ai != ai) continue;
            if (f.data != data)
                return fail(QStringLiteral("%1 appears twice, with two values").arg(name));
            return true;
        }
        // The arguments are views into the text being read, so they are copied for the result to
        // outlive it.
        m_result.fields.push_back({ai.toString(), data.toString()});
        if (ai == u"01") m_result.gtin = data.toString();
        if (ai == u"17") m_result.expiry = date;
        if (ai == u"10") m_result.batch = data.toString();
        if (ai == u"21") m_result.serial = data.toString();
        return true;
    }

    // Returns false so that a caller can report and leave in one statement.
    bool fail(const QString& problem) {
        *m_problem = problem;
        return false;
    }

    // Moves the fields out, so the reader is used up afterwards.
    ElementString result() && { return std::move(m_result); }

private:
    QDate m_today;
    bool m_printed;
    QString* m_problem;
    ElementString m_result;
};

// The form a scanner sends: fixed-length fields end by their length, the others at the group
// separator or the end.
bool readConcatenated(QStringView text, Reader& reader) {
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kGroupSeparator) { // FNC1 in the first place, doubled, or at the end
            ++pos;
            continue;
        }
        // "0104006381333931172701310" followed by "AB1" can't be split by eye, but the table can:
        // 01 takes 14 digits, 17 takes 6, and 10 takes the rest. An unknown identifier ends the
        // reading because nothing tells where its data would stop.
        const QStringView rest = text.mid(pos);
        const Identifier* id = identifierAt(rest);
        if (!id)
            return reader.fail(
                QStringLiteral("no known application identifier at \"%1\"").arg(shown(rest)));
        // The table entry gives the length, its "n" counting as one digit, while the identifier
        // itself is taken from the text: "3103" matches "310n" and keeps its 3.
        const qsizetype aiLength = qsizetype(std::strlen(id->ai));
        const QStringView ai = rest.left(aiLength);
        pos += aiLength;
        qsizetype end = text.indexOf(kGroupSeparator, pos);
        if (end < 0) end = text.size();
        // A separator inside the expected length still ends a fixed field, so a field cut short is
        // reported as too short instead of running into the next one.
        if (id->minLength == id->maxLength) end = std::min(end, pos + id->maxLength);
        if (!reader.field(*id, ai, text.mid(pos, end - pos))) return false;
        pos = end;
    }
    return true;
}

// The printed form: "(01)04006381333931(17)270131(10)AB1".
bool readParenthesised(QStringView text, Reader& reader) {
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QStringView rest = text.mid(pos);
        const qsizetype aiLength = parenthesisedAiLength(rest);
        if (aiLength == 0)
            return reader.fail(QStringLiteral("expected an application identifier in "
                                              "parentheses at \"%1\"")
                                   .arg(shown(rest)));
        const QStringView ai = rest.mid(1, aiLength);
        const Identifier* id = identifierOf(ai);
        if (!id)
            return reader.fail(QStringLiteral("(%1) is no known application identifier").arg(ai));
        pos += aiLength + 2;
        // The next field starts at the next "(" that opens an identifier; a batch may hold
        // parentheses of its own.
        qsizetype end = pos;
        // In "(10)A(B)(17)270131" the batch is A(B), because "(B)" holds no digits. Two to four
        // digits in parentheses do start a field, even if they then prove to be no known
        // identifier.
        while (end < text.size() &&
               !(text[end] == u'(' && parenthesisedAiLength(text.mid(end)) > 0))
            ++end;
        if (!reader.field(*id, ai, text.mid(pos, end - pos))) return false;
        pos = end;
    }
    return true;
}

// A Digital Link read field by field, so that its data is checked as a scanned one's.
bool readDigitalLink(QStringView text, Reader& reader, QString* problem) {
    const std::optional<std::vector<Field>> fields = digitalLinkFields(text, problem);
    if (!fields) return false;
    // identifierOf can be dereferenced without a test because digitalLinkFields returns only
    // fields whose identifier it has already found there.
    for (const Field& f : *fields)
        if (!reader.field(*identifierOf(f.ai), f.ai, f.data)) return false;
    return true;
}

} // namespace

// The symbology is tested first because it says outright what was scanned; the later tests go by
// the text alone, ending with the weakest sign.
Marking marking(QStringView text) {
    const Symbology symbology = symbologyOf(text);
    if (symbology.symbol == Symbol::ElementString) return Marking::SymbologyIdentifier;
    // A plain symbol's data is read as if typed: a code, or a Digital Link.
    if (symbology.symbol == Symbol::Data) return marking(symbology.data);
    if (symbology.symbol == Symbol::Retail) return Marking::None;
    if (isWebAddress(text)) return Marking::DigitalLink;
    if (parenthesisedAiLength(text) > 0) return Marking::Parentheses;
    if (text.contains(kGroupSeparator)) return Marking::GroupSeparator;
    // 16 is the two digits of the identifier plus 14 of data. The check digit is not tested here,
    // so this is a hint and not proof of a GTIN.
    if (text.size() >= 16 && text.startsWith(u"01") && isDigits(text.mid(2, 14)))
        return Marking::Digits;
    return Marking::None;
}

// The problem pointer must not be null. It is cleared first, so it stays empty on success.
std::optional<ElementString> parse(QStringView text, QDate today, QString* problem) {
    problem->clear();
    const Symbology symbology = symbologyOf(text);
    if (symbology.symbol == Symbol::Retail) {
        *problem = QStringLiteral("an EAN or UPC code holds no element string");
        return std::nullopt;
    }
    const QString data = symbology.data;
    // A symbol that declares an element string is never read as a web address, whatever its data
    // looks like.
    const bool link = symbology.symbol != Symbol::ElementString && isWebAddress(data);
    const bool printed = !link && parenthesisedAiLength(data) > 0;
    Reader reader(today, printed, problem);
    // Blanks are removed only from the printed form, so "(01) 04006381333931" reads, and blanks
    // inside a value disappear too. The stripped copy is a temporary that lives until this
    // statement ends, which is enough because the reader copies what it keeps.
    const bool ok = link      ? readDigitalLink(data, reader, problem)
                    : printed ? readParenthesised(QString(data).remove(u' '), reader)
                              : readConcatenated(data, reader);
    if (!ok) return std::nullopt;
    ElementString result = std::move(reader).result();
    // An empty text, or one of separators only, passes through the scanned form's loop without an
    // error, so it is caught here.
    if (result.fields.empty()) {
        *problem = QStringLiteral("the code holds no data");
        return std::nullopt;
    }
    return result;
}

bool hasValidCheckDigit(QStringView digits) {
    if (digits.size() < 2 || !isDigits(digits)) return false;
    int sum = 0;
    // Weights 3 and 1 alternate leftwards from the digit before the check digit.
    for (qsizetype i = digits.size() - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += (digits[i].unicode() - u'0') * int(weight);
    // For 4006381333931 the weighted sum is 89, so the check digit is 10 - 9 = 1. The outer
    // remainder turns 10 into 0 when the sum ends in 0. Leading zeros add nothing, so padding a
    // code keeps its check digit valid.
    return (10 - sum % 10) % 10 == digits.back().unicode() - u'0';
}

// 04006381333931 gives 4006381333931. A GTIN-14 starting with another digit has no shorter form.
QString gtin13(const QString& gtin14) {
    return gtin14.size() == 14 && gtin14.startsWith(u'0') ? gtin14.mid(1) : QString();
}

QStringList gtinForms(const QString& gtin14) {
    QStringList forms{gtin14};
    // GTIN-13, UPC-A (GTIN-12) and EAN-8 are the GTIN-14 with leading zeros left off.
    for (int length : {13, 12, 8}) {
        // 1, 2 and 6 zeros are needed for the three lengths. 00036000291452 also yields
        // 0036000291452 and 036000291452, but no EAN-8 form, as its first six digits are not all
        // zero. A text too short to shorten is returned alone.
        const qsizetype zeros = gtin14.size() - length;
        if (zeros > 0 && gtin14.left(zeros) == QString(zeros, u'0'))
            forms.append(gtin14.mid(zeros));
    }
    return forms;
}

} // namespace platform::gs1
