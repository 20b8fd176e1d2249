/*
 * Answers the host object's members that need more than a stored value, from the info of the
 * connection it owns. The connection handed in must not be null, since these methods read through
 * it.
 */
#include "apps/hostobject/HostConnectionObject.h"

#include <QRegularExpression>

HostConnectionObject::HostConnectionObject(std::unique_ptr<platform::db::Connection> connection,
                                           QString employeeCode, QString accessCode,
                                           QString password, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)), m_employeeCode(std::move(employeeCode)),
      m_accessCode(std::move(accessCode)), m_password(std::move(password)) {}

HostConnectionObject::~HostConnectionObject() = default;

QString HostConnectionObject::serverName() const {
    return m_connection->info().target;
}

void HostConnectionObject::declareLink() {
    const platform::db::ConnectionInfo& info = m_connection->info();
    // Neither name is a declared property, so setProperty adds a dynamic one; at the default the
    // member is simply not there.
    if (info.answerTimeoutSeconds != platform::db::ConnectionInfo::DefaultAnswerTimeoutSeconds)
        setProperty("answertimeout", info.answerTimeoutSeconds);
    if (info.behindPooler) setProperty("behindpooler", true);
}

QString HostConnectionObject::userId() const {
    static const QRegularExpression user(QStringLiteral("(?:^|\\s)user\\s*=\\s*(\\S+)"));
    // "host=db user=ann" gives "ann"; a target without user= gives an empty string.
    const auto match = user.match(m_connection->info().target);
    return match.hasMatch() ? match.captured(1) : QString();
}
