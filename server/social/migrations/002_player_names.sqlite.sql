-- The names and the workshop level other players see, read from the player record in the store,
-- so listing friends never parses whole records.
CREATE VIEW player_names AS
SELECT user_id,
       json_extract(state, '$.player_name') AS name,
       json_extract(state, '$.echo_name') AS echo,
       CAST(json_extract(state, '$.workshop.level') AS INTEGER) AS level
FROM players;
