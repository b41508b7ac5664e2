-- The boards' values in a narrow table of their own, kept by the player records' trigger: a page
-- or a rank walks an index of whole numbers and never reads a record (an index over expressions
-- of the record still read each record to count). Ties fall to the user id.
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
CREATE FUNCTION leaderboard_scores_keep() RETURNS trigger AS $$
DECLARE
    s jsonb;
    lv BIGINT;
    inv BIGINT;
BEGIN
    IF TG_OP = 'DELETE' THEN
        DELETE FROM leaderboard_scores WHERE user_id = OLD.user_id;
        RETURN OLD;
    END IF;
    s := NEW.state::jsonb;
    lv := COALESCE(CAST(CAST(s -> 'workshop' ->> 'level' AS NUMERIC) AS BIGINT), 1);
    inv := COALESCE(CAST(CAST(s -> 'workshop' ->> 'invested' AS NUMERIC) AS BIGINT), 0);
    INSERT INTO leaderboard_scores (user_id, coins, level, invested, level_score) VALUES (
        NEW.user_id, COALESCE(CAST(CAST(s ->> 'coins' AS NUMERIC) AS BIGINT), 0), lv, inv, lv * 1000000000000 + inv)
    ON CONFLICT (user_id) DO UPDATE SET coins = excluded.coins, level = excluded.level, invested = excluded.invested,
        level_score = excluded.level_score;
    RETURN NEW;
END
$$ LANGUAGE plpgsql;
CREATE TRIGGER players_scores AFTER INSERT OR UPDATE OF state OR DELETE ON players
    FOR EACH ROW EXECUTE FUNCTION leaderboard_scores_keep();
INSERT INTO leaderboard_scores (user_id, coins, level, invested, level_score)
SELECT user_id, coins, lv, inv, lv * 1000000000000 + inv FROM (
    SELECT user_id,
           COALESCE(CAST(CAST((state::jsonb) ->> 'coins' AS NUMERIC) AS BIGINT), 0) AS coins,
           COALESCE(CAST(CAST((state::jsonb) -> 'workshop' ->> 'level' AS NUMERIC) AS BIGINT), 1) AS lv,
           COALESCE(CAST(CAST((state::jsonb) -> 'workshop' ->> 'invested' AS NUMERIC) AS BIGINT), 0) AS inv
    FROM players) p;
