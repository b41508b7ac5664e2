-- Every player's friend code, made the first time the player's friends are read.
CREATE TABLE friend_codes (
    user_id TEXT PRIMARY KEY REFERENCES users(id),
    code TEXT NOT NULL UNIQUE
);

-- One row per pair of players that ever met, the smaller user id first. status: 'pending' (a
-- request of `requester` waits), 'accepted' (friends) or 'closed' (declined, withdrawn or
-- removed). `revision` rises with every change, so a stale action is told so.
CREATE TABLE friend_relations (
    user_low TEXT NOT NULL REFERENCES users(id),
    user_high TEXT NOT NULL REFERENCES users(id),
    status TEXT NOT NULL,
    requester TEXT NOT NULL,
    revision BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (user_low, user_high)
);
CREATE INDEX friend_relations_high ON friend_relations(user_high);

-- A player's private note on a friend.
CREATE TABLE friend_notes (
    user_id TEXT NOT NULL,
    peer_id TEXT NOT NULL,
    note TEXT NOT NULL,
    PRIMARY KEY (user_id, peer_id)
);
