-- A job a visitor runs in a friend's own slot: the visitor's materials and level, the owner's
-- slot. `job` is the workshop job as the model's craft made it; the row goes when its result is
-- claimed, by the owner or the borrower, whoever comes first. One job per slot of an owner.
CREATE TABLE workshop_borrows (
    id TEXT PRIMARY KEY,
    owner_id TEXT NOT NULL,
    borrower_id TEXT NOT NULL,
    slot BIGINT NOT NULL,
    job TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    UNIQUE (owner_id, slot)
);
CREATE INDEX workshop_borrows_borrower ON workshop_borrows(borrower_id, created_at);

-- One row per visitor who sped up an owner's own job; an owner's job ids are never reused.
CREATE TABLE workshop_assists (
    owner_id TEXT NOT NULL,
    job_id TEXT NOT NULL,
    visitor_id TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (owner_id, job_id, visitor_id)
);
CREATE INDEX workshop_assists_age ON workshop_assists(created_at);
