-- parameters: UserID
-- The locations a user may pick, by name: those assigned to the user, or all of them
-- for a user whose access code is 'A'.
SELECT L.Location AS Location, L.LocationID AS LocationID
FROM tbInvLocation L
WHERE EXISTS (SELECT 1 FROM tbInvUserLocation U
              WHERE U.UserID = :UserID AND U.LocationID = L.LocationID)
   OR EXISTS (SELECT 1 FROM tbInvUser W
              WHERE W.UserID = :UserID AND W.AccessCode = 'A')
ORDER BY L.Location, L.LocationID
