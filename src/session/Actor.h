#pragma once

#include <QString>

// One participant of a hearing.
class TActor {
public:
    TActor() = default;
    TActor(QString name, QString role) : Name(std::move(name)), Role(std::move(role)) {}

    QString Name;
    QString Role;  // as chosen from the trial type's list of persons
};

// The four roles with a fixed meaning for the protocol, compared exactly.
namespace roles {
inline const QString PresidingJudge = QStringLiteral("Головуючий суддя");
inline const QString Secretary = QStringLiteral("Секретар судового засідання");
inline const QString Judge = QStringLiteral("Суддя");
inline const QString Assessor = QStringLiteral("Народний засідатель");
}  // namespace roles
