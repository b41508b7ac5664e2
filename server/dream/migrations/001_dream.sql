-- Duel rooms: the whole room record in one row, so every change is one transaction on it.
-- `due_at` mirrors when the room next has timed work (a round's deadline, an idle close).
CREATE TABLE vaq_dream_rooms (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    status TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    due_at BIGINT,
    record TEXT NOT NULL
);
CREATE INDEX vaq_dream_rooms_open ON vaq_dream_rooms(status, created_at);
CREATE INDEX vaq_dream_rooms_due ON vaq_dream_rooms(due_at);

-- Who sits in which room: the stranger check, the channel check and the recent games.
CREATE TABLE vaq_dream_seats (
    room_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    seat TEXT NOT NULL,
    joined_at BIGINT NOT NULL,
    PRIMARY KEY (room_id, user_id)
);
CREATE INDEX vaq_dream_seats_user ON vaq_dream_seats(user_id, joined_at);

-- A player's one unfinished room; the key refuses a second one even to racing requests.
CREATE TABLE vaq_dream_active (
    user_id TEXT PRIMARY KEY,
    room_id TEXT NOT NULL
);

-- One row per room change, for the realtime channels; ids only, since the lobby channel is
-- unfiltered.
CREATE TABLE vaq_dream_events (
    id TEXT PRIMARY KEY,
    room_id TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX vaq_dream_events_age ON vaq_dream_events(created_at);

-- Saved decks, 12 slots a player. A deleted slot keeps its row, so its revision only grows.
CREATE TABLE vaq_dream_decks (
    user_id TEXT NOT NULL,
    slot BIGINT NOT NULL,
    name TEXT NOT NULL,
    cards TEXT NOT NULL,
    revision BIGINT NOT NULL,
    deleted BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, slot)
);
