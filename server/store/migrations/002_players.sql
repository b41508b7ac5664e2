CREATE TABLE players (
    user_id TEXT PRIMARY KEY REFERENCES users(id),
    revision BIGINT NOT NULL,
    state TEXT NOT NULL,
    updated_at BIGINT NOT NULL
);

-- A repeated change request returns its stored reply instead of applying twice.
CREATE TABLE request_ids (
    user_id TEXT NOT NULL,
    routine TEXT NOT NULL,
    request_id TEXT NOT NULL,
    reply TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (user_id, routine, request_id)
);
CREATE INDEX request_ids_age ON request_ids(created_at);
