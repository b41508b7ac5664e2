-- One row per attempt a limit let through, per scope (e.g. sign-in) and bucket (the client's
-- address); rows older than the scope's window are pruned.
CREATE TABLE rate_events (
    scope TEXT NOT NULL,
    bucket TEXT NOT NULL,
    at BIGINT NOT NULL
);
CREATE INDEX rate_events_bucket ON rate_events(scope, bucket, at);
CREATE INDEX rate_events_age ON rate_events(scope, at);
