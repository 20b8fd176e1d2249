/*
 * Hands the commands' reconnect patience to the database connection class.
 */
#include "apps/hostobject/FailoverWait.h"

#include "platform/db/Connection.h"

void waitThroughFailovers() {
    platform::db::Connection::setReconnectPatience(CommandReconnectSeconds);
}
