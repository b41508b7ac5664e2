-- The boards' values, read from the player record by the very expressions the indexes hold, so
-- a page or a rank walks an index instead of reading every record. Ties fall to the user id.
CREATE VIEW leaderboard_players AS
SELECT user_id,
       CAST(COALESCE(json_extract(state, '$.coins'), 0) AS INTEGER) AS coins,
       CAST(COALESCE(json_extract(state, '$.workshop.level'), 1) AS INTEGER) AS level,
       CAST(COALESCE(json_extract(state, '$.workshop.invested'), 0) AS INTEGER) AS invested
FROM players;
CREATE INDEX players_by_coins ON players (
    CAST(COALESCE(json_extract(state, '$.coins'), 0) AS INTEGER) DESC, user_id);
CREATE INDEX players_by_level ON players (
    CAST(COALESCE(json_extract(state, '$.workshop.level'), 1) AS INTEGER) DESC,
    CAST(COALESCE(json_extract(state, '$.workshop.invested'), 0) AS INTEGER) DESC, user_id);
