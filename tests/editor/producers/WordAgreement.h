#pragma once

#include <QString>
#include <QStringList>

// How far two texts agree in their words and in the words' order: the length of the longest
// common subsequence of the two word sequences over the length of the longer one. Two texts with
// the same words in the same order agree fully (1), also when both are empty; each word missing,
// added or moved away from its place lowers the agreement by one word of the longer text.
namespace wordagreement {

// The words of a text: what stands between white space (any Unicode space, tab or line end).
QStringList Words(QStringView text);

// The length of the longest common subsequence of the two word sequences.
int CommonWords(const QStringList& a, const QStringList& b);

double Agreement(const QStringList& reference, const QStringList& candidate);

// The first `count` places where the candidate parts from the reference, each with the words of
// both there and a few agreeing words before, for a failure's message.
QString Differences(const QStringList& reference, const QStringList& candidate, int count = 5);

}  // namespace wordagreement
