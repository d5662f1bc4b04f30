-- The kiosk's lockersystem database: every table the program reads or writes, with the columns it uses.
-- The back office owns the real schema; this one serves the tests and the local demonstration database.
-- Times are local date-times without time zone, to the microsecond. No foreign keys: the program must cope
-- with rows that point nowhere (a booking whose cell row is missing, an activity without booking).
-- Load it into an empty database; every statement ends with a semicolon at the end of its line.

-- The kiosk itself: the first (and only) row.
CREATE TABLE `tarnelbkg_lockersystem` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `reference` VARCHAR(255) NULL,
    `systemname` VARCHAR(255) NULL,
    `locker_port` INT NULL,
    `locker_ip` VARCHAR(255) NULL,
    `screen_width` INT NULL,
    `screen_height` INT NULL,
    `cypher_key` BIGINT UNSIGNED NULL,
    PRIMARY KEY (`tablekey`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

CREATE TABLE `tarnelbkg_lockercell` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `lockersystem` INT NULL,
    `cellnumber` INT NULL,
    `state` VARCHAR(32) NULL,
    `bookingid` INT NULL,
    `inside` VARCHAR(255) NULL,
    `insideconfirmation` VARCHAR(255) NULL,
    `insideconfirmationchecked` INT NULL,
    PRIMARY KEY (`tablekey`),
    KEY `lockercell_cellnumber` (`cellnumber`),
    KEY `lockercell_state` (`state`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

CREATE TABLE `tarnelbkg_booking` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `lockersystem` INT NULL,
    `lockercell` INT NULL,
    `name` VARCHAR(255) NULL,
    `state` VARCHAR(32) NULL,
    `startdate` DATETIME(6) NULL,
    `enddate` DATETIME(6) NULL,
    `user` INT NULL,
    `object` INT NULL,
    `code` VARCHAR(64) NULL,
    `creation` DATETIME(6) NULL,
    `lastaction` VARCHAR(255) NULL,
    `lastactiondate` DATETIME(6) NULL,
    `tag` VARCHAR(255) NULL,
    `expirationnotified` TINYINT(1) NULL,
    PRIMARY KEY (`tablekey`),
    KEY `booking_code` (`code`),
    KEY `booking_user` (`user`),
    KEY `booking_state` (`state`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- Badge identifiers are the readers' UID texts, so rfid is text.
CREATE TABLE `tarnelbkg_badge` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `rfid` VARCHAR(255) NOT NULL,
    `lockersystem` INT NOT NULL,
    `user` INT NOT NULL,
    `expiration` DATETIME(6) NULL,
    PRIMARY KEY (`tablekey`),
    KEY `badge_rfid` (`rfid`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

CREATE TABLE `tarnelbkg_personal_code` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `code` VARCHAR(64) NOT NULL,
    `lockersystem` INT NOT NULL,
    `user` INT NOT NULL,
    `expiration` DATETIME(6) NULL,
    PRIMARY KEY (`tablekey`),
    KEY `personal_code_code` (`code`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- Which cells a user may open on a site: "ALL", "NONE" or cell numbers separated by commas.
CREATE TABLE `tarnelbkg_users_sites` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `user_tablekey` INT NOT NULL,
    `site_tablekey` INT NOT NULL,
    `lockercells` TEXT NULL,
    PRIMARY KEY (`tablekey`),
    KEY `users_sites_user_site` (`user_tablekey`, `site_tablekey`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- Administrator codes, one per cell binding; only `code` changes, at each use.
CREATE TABLE `tarnelbkg_lockercell_admin` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `lockersystem` INT NOT NULL,
    `lockercell` INT NOT NULL,
    `code` VARCHAR(64) NOT NULL,
    PRIMARY KEY (`tablekey`),
    KEY `lockercell_admin_code` (`code`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- Every presented code with its status and the kiosk's safety level after it.
CREATE TABLE `tarnelbkg_code_activity` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `reference` VARCHAR(64) NOT NULL,
    `code` VARCHAR(1024) NOT NULL,
    `status_code` VARCHAR(8) NOT NULL,
    `event_date` DATETIME(6) NOT NULL,
    `safety_level` INT NOT NULL,
    `lockersystem` INT NOT NULL,
    `cellnumber` INT NULL,
    `booking` INT NULL,
    PRIMARY KEY (`tablekey`),
    KEY `code_activity_event_date` (`event_date`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- One row per opening; shared with the back office.
CREATE TABLE `tarnelbkg_booking_activity` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `reference` VARCHAR(64) NULL,
    `booking` INT NULL,
    `code` VARCHAR(1024) NULL,
    `user` INT NULL,
    `object` INT NULL,
    `lockersystem` INT NOT NULL,
    `cellnumber` INT NOT NULL,
    `eventname` VARCHAR(255) NULL,
    `eventdate` DATETIME(6) NULL,
    `notification_handled` TINYINT(1) NOT NULL DEFAULT 0,
    PRIMARY KEY (`tablekey`),
    KEY `booking_activity_cell_date` (`cellnumber`, `eventdate`),
    KEY `booking_activity_reference` (`reference`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- The answers collected along a journey, as JSON text, for one booking activity (its reference).
CREATE TABLE `tarnelbkg_booking_activity_extra` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `activity` VARCHAR(64) NULL,
    `metadata` MEDIUMTEXT NULL,
    PRIMARY KEY (`tablekey`),
    KEY `booking_activity_extra_activity` (`activity`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;

-- One-more-time tokens of expired bookings.
CREATE TABLE `tarnelbkg_booking_omt_token` (
    `tablekey` INT NOT NULL AUTO_INCREMENT,
    `booking` INT NOT NULL,
    `original_lockercell` INT NOT NULL,
    `init_date` DATETIME(6) NOT NULL,
    `usage_date` DATETIME(6) NULL,
    `destination_lockercell` INT NULL,
    `expiration_date` DATETIME(6) NULL,
    PRIMARY KEY (`tablekey`),
    KEY `booking_omt_token_booking` (`booking`)
) ENGINE = InnoDB DEFAULT CHARSET = utf8mb4 COLLATE = utf8mb4_general_ci;
