CREATE TABLE content_releases (
    content_version TEXT PRIMARY KEY,
    release TEXT NOT NULL,
    published_at BIGINT NOT NULL
);

CREATE TABLE meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

CREATE TABLE client_manifests (
    platform TEXT NOT NULL,
    channel TEXT NOT NULL,
    release_sequence BIGINT NOT NULL,
    manifest TEXT NOT NULL,
    PRIMARY KEY (platform, channel)
);
