-- The names and the workshop level other players see, read from the player record in the store,
-- so listing friends never parses whole records.
CREATE VIEW player_names AS
SELECT user_id,
       (state::json) ->> 'player_name' AS name,
       (state::json) ->> 'echo_name' AS echo,
       CAST(CAST((state::json) -> 'workshop' ->> 'level' AS NUMERIC) AS BIGINT) AS level
FROM players;
