-- The boards' values, read from the player record by the very expressions the indexes hold, so
-- a page or a rank walks an index instead of reading every record. Ties fall to the user id.
CREATE VIEW leaderboard_players AS
SELECT user_id,
       COALESCE(CAST(CAST((state::json) ->> 'coins' AS NUMERIC) AS BIGINT), 0) AS coins,
       COALESCE(CAST(CAST((state::json) -> 'workshop' ->> 'level' AS NUMERIC) AS BIGINT), 1) AS level,
       COALESCE(CAST(CAST((state::json) -> 'workshop' ->> 'invested' AS NUMERIC) AS BIGINT), 0) AS invested
FROM players;
CREATE INDEX players_by_coins ON players (
    (COALESCE(CAST(CAST((state::json) ->> 'coins' AS NUMERIC) AS BIGINT), 0)) DESC, user_id);
CREATE INDEX players_by_level ON players (
    (COALESCE(CAST(CAST((state::json) -> 'workshop' ->> 'level' AS NUMERIC) AS BIGINT), 1)) DESC,
    (COALESCE(CAST(CAST((state::json) -> 'workshop' ->> 'invested' AS NUMERIC) AS BIGINT), 0)) DESC, user_id);
