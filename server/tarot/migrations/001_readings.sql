-- One reading per player and UTC+8 day; its interpretation is written by the queue's workers.
CREATE TABLE tarot_readings (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id),
    day BIGINT NOT NULL,
    question TEXT NOT NULL,
    spread TEXT NOT NULL,
    status TEXT NOT NULL,
    attempts BIGINT NOT NULL,
    retry_after BIGINT NOT NULL,
    error_code TEXT NOT NULL,
    interpretation TEXT,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    -- While status is 'reading': when it was queued, and the worker's claim with its lease.
    queued_at BIGINT NOT NULL,
    claim_token TEXT,
    lease_until BIGINT NOT NULL,
    UNIQUE (user_id, day)
);
CREATE INDEX tarot_readings_queue ON tarot_readings(status, queued_at);
