-- The boards' values in a narrow table of their own, kept by the player records' triggers: a
-- page or a rank walks an index of whole numbers and never reads a record (an index over
-- expressions of the record still read each record to count). Ties fall to the user id.
DROP VIEW leaderboard_players;
DROP INDEX players_by_coins;
DROP INDEX players_by_level;
CREATE TABLE leaderboard_scores (
    user_id TEXT PRIMARY KEY,
    coins BIGINT NOT NULL,
    level BIGINT NOT NULL,
    invested BIGINT NOT NULL,
    level_score BIGINT NOT NULL  -- level × 10^12 + invested: the level board's one key
);
CREATE INDEX leaderboard_by_coins ON leaderboard_scores (coins DESC, user_id);
CREATE INDEX leaderboard_by_level ON leaderboard_scores (level_score DESC, user_id);
CREATE TRIGGER players_scores_insert AFTER INSERT ON players BEGIN
    INSERT OR REPLACE INTO leaderboard_scores (user_id, coins, level, invested, level_score) VALUES (
        NEW.user_id,
        CAST(COALESCE(json_extract(NEW.state, '$.coins'), 0) AS INTEGER),
        CAST(COALESCE(json_extract(NEW.state, '$.workshop.level'), 1) AS INTEGER),
        CAST(COALESCE(json_extract(NEW.state, '$.workshop.invested'), 0) AS INTEGER),
        CAST(COALESCE(json_extract(NEW.state, '$.workshop.level'), 1) AS INTEGER) * 1000000000000 + CAST(COALESCE(json_extract(NEW.state, '$.workshop.invested'), 0) AS INTEGER));
END;
CREATE TRIGGER players_scores_update AFTER UPDATE OF state ON players BEGIN
    UPDATE leaderboard_scores SET
        coins = CAST(COALESCE(json_extract(NEW.state, '$.coins'), 0) AS INTEGER),
        level = CAST(COALESCE(json_extract(NEW.state, '$.workshop.level'), 1) AS INTEGER),
        invested = CAST(COALESCE(json_extract(NEW.state, '$.workshop.invested'), 0) AS INTEGER),
        level_score = CAST(COALESCE(json_extract(NEW.state, '$.workshop.level'), 1) AS INTEGER) * 1000000000000 + CAST(COALESCE(json_extract(NEW.state, '$.workshop.invested'), 0) AS INTEGER)
    WHERE user_id = NEW.user_id;
END;
CREATE TRIGGER players_scores_delete AFTER DELETE ON players BEGIN
    DELETE FROM leaderboard_scores WHERE user_id = OLD.user_id;
END;
INSERT INTO leaderboard_scores (user_id, coins, level, invested, level_score)
SELECT user_id,
       CAST(COALESCE(json_extract(state, '$.coins'), 0) AS INTEGER),
       CAST(COALESCE(json_extract(state, '$.workshop.level'), 1) AS INTEGER),
       CAST(COALESCE(json_extract(state, '$.workshop.invested'), 0) AS INTEGER),
       CAST(COALESCE(json_extract(state, '$.workshop.level'), 1) AS INTEGER) * 1000000000000 + CAST(COALESCE(json_extract(state, '$.workshop.invested'), 0) AS INTEGER)
FROM players;
