/*
 * Compares two word lists through longest-common-subsequence tables. The words are first turned
 * into integers from one shared dictionary, so the tables never compare strings. The score needs
 * just the length and keeps two table rows; the report of differences keeps the whole table,
 * because it walks it from the start to find where the lists part. Nothing is stored between
 * calls.
 */
#include "WordAgreement.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace wordagreement {

namespace {

// Both sequences as numbers, a number a distinct word, so the tables compare integers.
std::pair<std::vector<int>, std::vector<int>> Numbered(const QStringList& a, const QStringList& b) {
    // One dictionary serves both lists, so equal words get equal numbers on either side. Numbers
    // run from 0 in order of first sight: a b a gives 0 1 0.
    QHash<QString, int> numbers;
    auto number = [&](const QStringList& words) {
        std::vector<int> out;
        out.reserve(static_cast<size_t>(words.size()));
        for (const QString& word : words) {
            const auto found = numbers.constFind(word);
            out.push_back(found != numbers.cend()
                              ? *found
                              : *numbers.insert(word, static_cast<int>(numbers.size())));
        }
        return out;
    };
    auto first = number(a);
    return {std::move(first), number(b)};
}

// The words from..to, the first dozen of a longer run.
QString Excerpt(const QStringList& words, qsizetype from, qsizetype to) {
    constexpr qsizetype Shown = 12;
    const QString more =
        to - from > Shown ? QStringLiteral(" … (%1 words)").arg(to - from) : QString();
    return QStringLiteral("«") + words.mid(from, std::min(to - from, Shown)).join(u' ') + more +
           QStringLiteral("»");
}

}  // namespace

QStringList Words(QStringView text) {
    QStringList words;
    qsizetype start = -1;
    // The index goes one step past the text and that end counts as space, so a last word with
    // nothing after it is still closed. The size test stands first to keep text[i] in range.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            words << text.mid(start, i - start).toString();
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

int CommonWords(const QStringList& a, const QStringList& b) {
    const auto [x, y] = Numbered(a, b);
    std::vector<int> previous(y.size() + 1, 0);
    std::vector<int> current(y.size() + 1, 0);
    for (const int word : x) {
        for (size_t j = 0; j < y.size(); ++j) {
            // A match extends the diagonal; otherwise the better neighbour is carried on. For a b
            // c d against a c b d the rows end in 1, 2, 2 and 3.
            current[j + 1] = word == y[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        }
        // The finished row becomes previous, so the result is read from there. Index 0 is never
        // written and stays 0 in both rows.
        std::swap(previous, current);
    }
    return previous.back();
}

double Agreement(const QStringList& reference, const QStringList& candidate) {
    const qsizetype longer = std::max(reference.size(), candidate.size());
    return longer == 0 ? 1.0 : static_cast<double>(CommonWords(reference, candidate)) / longer;
}

QString Differences(const QStringList& reference, const QStringList& candidate, int count) {
    const auto [x, y] = Numbered(reference, candidate);
    const size_t n = x.size();
    const size_t m = y.size();
    // suffix[i][j]: the common words of x[i..] and y[j..]; walked from the start it gives the
    // first places where the sequences part.
    std::vector<int> suffix((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> int& { return suffix[i * (m + 1) + j]; };
    // Filled from the ends, as a cell needs the row below and the column to its right. The extra
    // last row and column stay 0, for an empty rest.
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            at(i, j) = x[i] == y[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    QStringList places;
    size_t i = 0;
    size_t j = 0;
    while ((i < n || j < m) && places.size() < count) {
        if (i < n && j < m && x[i] == y[j] && at(i, j) == at(i + 1, j + 1) + 1) {
            ++i;
            ++j;
            continue;
        }
        const size_t fromI = i;
        const size_t fromJ = j;
        while (i < n || j < m) {
            if (i < n && j < m && x[i] == y[j] && at(i, j) == at(i + 1, j + 1) + 1) {
                break;
            }
            // Skips the word whose loss keeps the longer common rest, the reference's on a tie. In
            // a b c d against a c b d, either skip at b/c leaves 2, so b is reported as missing
            // after a, then as added after c.
            if (j >= m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
                ++i;
            } else {
                ++j;
            }
        }
        // The lead-in is up to three words of the reference alone, so it can hold words that an
        // earlier place reported as missing.
        const auto before = static_cast<qsizetype>(fromI) - std::min<qsizetype>(3, fromI);
        places << QStringLiteral("after %1 at word %2: the reference has %3, the candidate %4")
                      .arg(Excerpt(reference, before, static_cast<qsizetype>(fromI)))
                      .arg(fromI)
                      .arg(Excerpt(reference, static_cast<qsizetype>(fromI),
                                   static_cast<qsizetype>(i)),
                           Excerpt(candidate, static_cast<qsizetype>(fromJ),
                                   static_cast<qsizetype>(j)));
    }
    return places.isEmpty() ? QStringLiteral("the same words") : places.join(u'\n');
}

}  // namespace wordagreement
