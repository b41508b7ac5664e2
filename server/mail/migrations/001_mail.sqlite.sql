-- The system's letters to one player; rewards is a reward bundle ({} for a notice).
CREATE TABLE mail (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL REFERENCES users(id),
    title TEXT NOT NULL,
    body TEXT NOT NULL,
    rewards TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    read_at BIGINT,
    claimed_at BIGINT
);
CREATE INDEX mail_user ON mail(user_id, id);
