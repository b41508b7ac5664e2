-- The one streaming room as its feed last reported it, and the operator's switches. A stream
-- keeps its number through a pause of up to 15 minutes; a longer one starts the next stream.
CREATE TABLE vaq_live_room (
    id BIGINT PRIMARY KEY,
    enabled BIGINT NOT NULL,
    gift_enabled BIGINT NOT NULL,
    healthy BIGINT NOT NULL,
    live_state TEXT NOT NULL,
    stream BIGINT NOT NULL,
    offline_since BIGINT,
    updated_at BIGINT NOT NULL
);

-- A player's pending binding code and the site account that last sent it in the room.
CREATE TABLE vaq_live_codes (
    user_id TEXT PRIMARY KEY REFERENCES users(id),
    code TEXT NOT NULL UNIQUE,
    expires_at BIGINT NOT NULL,
    candidate_account TEXT,
    candidate_name TEXT
);

-- One site account per player and one player per account.
CREATE TABLE vaq_live_bindings (
    user_id TEXT PRIMARY KEY REFERENCES users(id),
    account TEXT NOT NULL UNIQUE,
    nickname TEXT NOT NULL,
    bound_at BIGINT NOT NULL
);

-- A player's progress in the stream `stream`; a row of an older stream counts as nothing.
-- Kept per player, so binding another account keeps the tiers and the cooldown.
CREATE TABLE vaq_live_progress (
    user_id TEXT PRIMARY KEY REFERENCES users(id),
    stream BIGINT NOT NULL,
    stage BIGINT NOT NULL,
    next_at BIGINT,
    gift_total BIGINT NOT NULL
);

-- Rewards earned, each `quantity` station tickets and as many echo tickets, until one claim.
CREATE TABLE vaq_live_rewards (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id),
    source TEXT NOT NULL,
    quantity BIGINT NOT NULL,
    created_at BIGINT NOT NULL,
    claimed_at BIGINT
);
CREATE INDEX vaq_live_rewards_user ON vaq_live_rewards(user_id, created_at);
