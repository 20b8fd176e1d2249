-- parameters: UserID, AppName, Activity
-- One line of the user activity log, dated by the server's clock.
INSERT INTO tbInvUserLog (UserID, AppName, Activity, LogDate)
VALUES (:UserID, :AppName, :Activity, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))
