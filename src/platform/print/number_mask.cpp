/*
 * Formats a number by one of two kinds of mask: one that matches the printf form is handled that
 * way, and anything else is read as a picture. Both take their digits from fixedDigits(), which
 * works on the absolute value, and add the minus sign afterwards if a nonzero digit is left. The
 * result is then padded to the mask's width.
 */
#include "platform/print/number_mask.h"

#include <QRegularExpression>
#include <cmath>

namespace ktrm::print {

namespace {

bool isPictureChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

struct PrintfMask {
    bool valid = false;
    bool leftAligned = false;
    int width = 0;
    int decimals = 0;
    bool integer = false;
};

PrintfMask parsePrintf(QStringView mask)
{
    // Anchored at both ends, so a mask with text around the printf part, such as "%5d un", does
    // not match and is read as a picture.
    static const QRegularExpression re(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([fd])$"));
    const auto m = re.match(mask.toString());
    PrintfMask p;
    if (!m.hasMatch())
        return p;
    p.valid = true;
    p.leftAligned = !m.capturedView(1).isEmpty();
    p.width = m.capturedView(2).toInt();
    p.integer = m.capturedView(4) == u"d";
    // "%8f" without a precision takes six decimals as in printf; with "d" a given precision is
    // ignored.
    p.decimals = p.integer ? 0 : (m.hasCaptured(3) ? m.capturedView(3).toInt() : 6);
    return p;
}

QString groupThousands(const QString &digits, const QString &separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes in where the digits still to come are a multiple of three: "1234567"
        // gets one before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Fixed notation of |value| with `decimals` places, split at the point.
void fixedDigits(double value, int decimals, QString &intDigits, QString &fracDigits)
{
    const QString text = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype dot = text.indexOf(u'.');
    intDigits = dot < 0 ? text : text.left(dot);
    fracDigits = dot < 0 ? QString() : text.mid(dot + 1);
}

bool isZero(const QString &intDigits, const QString &fracDigits)
{
    for (QChar c : intDigits + fracDigits)
        if (c != u'0')
            return false;
    return true;
}

QString formatPicture(double value, QStringView mask, const NumberFormat &format)
{
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'#' || mask[i] == u'0') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A mask without any digit place is plain text and comes back as it is, without the value.
    if (first < 0)
        return mask.toString();
    // A point or a comma right before the first digit or after the last one
    // still belongs to the picture ("#.##", ".00").
    while (first > 0 && isPictureChar(mask[first - 1]))
        --first;
    while (last + 1 < mask.size() && isPictureChar(mask[last + 1]))
        ++last;

    const QStringView prefix = mask.left(first);
    const QStringView suffix = mask.mid(last + 1);
    const QStringView picture = mask.mid(first, last - first + 1);
    const qsizetype point = picture.indexOf(u'.');
    const QStringView intPart = point < 0 ? picture : picture.left(point);
    const QStringView fracPart = point < 0 ? QStringView() : picture.mid(point + 1);

    // "0.0##" gives minFrac 1 and maxFrac 3: 2.5 is first written as "2.500", then loses zeros
    // down to one decimal.
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = minFrac + int(fracPart.count(u'#'));
    const bool grouped = intPart.contains(u',');

    QString intDigits, fracDigits;
    fixedDigits(value, maxFrac, intDigits, fracDigits);
    // Tested on the rounded digits: -0.004 with two decimals becomes 0.00 and gets no minus.
    const bool negative = value < 0 && !isZero(intDigits, fracDigits);

    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // Without a required integer digit the lone zero goes: 0.5 under "#.##" leaves ",5" before
    // padding.
    if (intDigits == u"0" && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    // Grouping follows the zero padding, so the added zeros are grouped too: 7 under "0,000" gives
    // "0.007" with the default separators.
    if (grouped)
        intDigits = groupThousands(intDigits, format.groupSeparator);

    QString out = prefix.toString();
    if (negative)
        out += u'-';
    out += intDigits;
    if (!fracDigits.isEmpty())
        out += format.decimalPoint + fracDigits;
    out += suffix;
    return out;
}

}  // namespace

NumberFormat NumberFormat::fromLocale(const QLocale &locale)
{
    return NumberFormat{locale.decimalPoint(), locale.groupSeparator()};
}

int maskWidth(QStringView mask)
{
    // A picture's width is its whole length, literal text included: "#,##0.00" fills 8 columns.
    const PrintfMask p = parsePrintf(mask);
    return p.valid ? p.width : int(mask.size());
}

QString formatNumber(double value, QStringView mask, const NumberFormat &format)
{
    const PrintfMask p = parsePrintf(mask);
    QString text;
    if (p.valid) {
        QString intDigits, fracDigits;
        fixedDigits(value, p.decimals, intDigits, fracDigits);
        if (value < 0 && !isZero(intDigits, fracDigits))
            text += u'-';
        text += intDigits;
        if (!fracDigits.isEmpty())
            text += format.decimalPoint + fracDigits;
        // Returns early because the blanks go on the right here: "%-6d" of 42 gives "42" and four
        // blanks.
        if (p.leftAligned)
            return text.leftJustified(p.width);
    } else {
        text = formatPicture(value, mask, format);
    }
    return text.rightJustified(maskWidth(mask));
}

}  // namespace ktrm::print
