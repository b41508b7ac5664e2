-- A player's space: the signature and the showcase (one revision), the two pictures (another).
-- A picture is the digest of its JPEG under files_dir/profile-media/; the files are never
-- deleted, so clearing a picture only stops showing it.
CREATE TABLE vaq_profiles (
    user_id TEXT PRIMARY KEY REFERENCES users(id),
    signature TEXT NOT NULL,
    showcase TEXT NOT NULL,
    space_revision BIGINT NOT NULL,
    avatar TEXT NOT NULL,
    background TEXT NOT NULL,
    media_revision BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
