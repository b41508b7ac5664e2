-- One row per scope and bucket that an attempt touched: every attempt upserts it first, so two
-- attempts on one bucket take turns even when the bucket has no rate_events row yet to lock.
CREATE TABLE rate_buckets (
    scope TEXT NOT NULL,
    bucket TEXT NOT NULL,
    touched BIGINT NOT NULL,
    PRIMARY KEY (scope, bucket)
);
CREATE INDEX rate_buckets_age ON rate_buckets(scope, touched);
